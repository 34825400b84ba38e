#!/usr/bin/env bash
# Builds the images of every image fixture with the Linux tessaro-cli and with the Windows one under
# Wine, and checks that both give the same exit status and the same bytes.
#   compare-images.sh <linux tessaro-cli> <windows tessaro-cli.exe> <fixtures folder>
# Needs the Wine environment of tools/windows/wine-env.sh.
set -euo pipefail
linux=$1 windows=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

compared=0
for config in "$fixtures"/*/; do
    name=$(basename "$config")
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
        fi
    done
    compared=$((compared + 1))
done
echo "images: the Windows tessaro-cli built the same images as the Linux one for all $compared fixtures"
