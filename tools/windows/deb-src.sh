#!/usr/bin/env bash
# Adds "deb-src" entries for the Debian archives the machine already uses, so that `apt-get source`
# finds the source of the installed Qt. The entries are copied from the existing "deb" entries (both
# the one-line and the deb822 format), so no archive is named here. Run as root; runs apt-get update
# when it added something.
set -euo pipefail

target=/etc/apt/sources.list.d/tessaro-deb-src.sources
if [ -f "$target" ] || [ -f "${target%.sources}.list" ]; then
    exit 0
fi

entries=""
# deb822 files: every stanza whose Types has "deb" but not "deb-src" is copied as a deb-src stanza.
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    entries+=$(awk '
        BEGIN { RS = ""; FS = "\n" }
        {
            types = ""; out = ""
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^Types:/) { types = $i; continue }
                if ($i ~ /^#/) continue
                out = out $i "\n"
            }
            if (types ~ /(^|[ \t])deb([ \t]|$)/ && types !~ /deb-src/ && out ~ /debian/)
                printf "Types: deb-src\n%s\n", out
        }' "$file")$'\n'
done
# One-line files: "deb [options] uri suite components" becomes "deb-src ...".
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    while read -r line; do
        case "$line" in
        deb\ *debian*) entries+="${line/#deb /deb-src }"$'\n' ;;
        esac
    done <"$file"
done

if [ -z "${entries//[$'\n' ]/}" ]; then
    echo "deb-src: no Debian archive entry found in /etc/apt" >&2
    exit 1
fi
# Both formats may have contributed; one-line entries go to a .list file of their own.
deb822=$(printf '%s' "$entries" | grep -v '^deb-src ' || true)
oneline=$(printf '%s' "$entries" | grep '^deb-src ' || true)
[ -n "${deb822//[$'\n' ]/}" ] && printf '%s\n' "$deb822" >"$target"
[ -n "$oneline" ] && printf '%s\n' "$oneline" >"${target%.sources}.list"
apt-get update -qq
