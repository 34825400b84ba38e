#!/usr/bin/env bash
# Builds the images of every configuration among the test fixtures with the Linux tessaro-cli and with the Windows one under
# Wine, and checks that both give the same exit status and the same bytes.
#   compare-images.sh <linux tessaro-cli> <windows tessaro-cli.exe> <fixtures folder>
# Needs the Wine environment of tools/windows/wine-env.sh.
set -euo pipefail
linux=$1 windows=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

compared=0 images=0
# Every configuration folder among the fixtures: each holds a ParGen.xml.
mapfile -t configs < <(find "$fixtures" -name ParGen.xml -printf '%h\n' | sort)
[ "${#configs[@]}" -gt 0 ] || { echo "images: no configuration under $fixtures" >&2; exit 1; }
for config in "${configs[@]}"; do
    name=${config#"$fixtures"/}
    name=${name//\//_}
    mkdir -p "$work/linux/$name" "$work/windows/$name"
    set +e
    "$linux" build --out "$work/linux/$name" "$config" >/dev/null 2>&1
    linux_status=$?
    wine "$windows" build --out "$(winpath "$work/windows/$name")" "$(winpath "$config")" </dev/null >/dev/null 2>&1
    windows_status=$?
    set -e
    if [ "$linux_status" -ne "$windows_status" ]; then
        echo "images: $name: exit status $linux_status on Linux, $windows_status on Windows" >&2
        exit 1
    fi
    for bank in bank1.bin bank2.bin; do
        if [ -f "$work/linux/$name/$bank" ] || [ -f "$work/windows/$name/$bank" ]; then
            cmp -s "$work/linux/$name/$bank" "$work/windows/$name/$bank" || {
                echo "images: $name/$bank differs between Linux and Windows" >&2
                exit 1
            }
            images=$((images + 1))
        fi
    done
    compared=$((compared + 1))
done
echo "images: the Windows tessaro-cli gave the same exit status and the same images as the Linux one for all" \
    "$compared configurations of the fixtures ($images images)"
