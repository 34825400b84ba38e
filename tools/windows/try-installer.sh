#!/usr/bin/env bash
# Installs the Windows installer silently under Wine (the prefix of tools/windows/wine-env.sh), checks the
# program folder and the Start-menu entry, runs the installed tessaro-cli, and uninstalls again, checking
# that the user's data stays.
#   try-installer.sh <setup.exe> <version>
set -euo pipefail
setup=$1 version=$2

fail() {
    echo "installer: $*" >&2
    exit 1
}
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' ! -path '*/Public/*' |
    head -n1)
[ -n "$user_dir" ] || fail "the Wine prefix has no user folder"
users=$(dirname "$(dirname "$user_dir")")
installed="$user_dir/Programs/Tessaro"
rm -rf "$installed"

wine "$setup" /S </dev/null
wineserver --wait
for f in tessaro.exe tessaro-cli.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
    [ -f "$installed/$f" ] || fail "$f was not installed into $installed"
done
link=$(find "$users/AppData/Roaming/Microsoft/Windows/Start Menu" -name 'Tessaro.lnk' 2>/dev/null | head -n1)
[ -n "$link" ] || fail "no Start-menu entry"

# The installed command-line tool runs from its folder and writes the catalogue where it is told.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
wine "$installed/tessaro-cli.exe" texts --output "Z:${out//\//\\}\\English.lng" </dev/null >/dev/null 2>&1 ||
    fail "the installed tessaro-cli.exe did not run"
grep -q 'STR0018' "$out/English.lng" || fail "the installed tessaro-cli.exe wrote no catalogue"

# The user's data in the program folder stays when the program is uninstalled.
mkdir -p "$installed/PROJECTS/Plant3" "$installed/LANGUAGE" "$installed/MASTER"
echo '<Conf_Settings/>' >"$installed/Tessaro.xml"
# "_?=" runs the uninstaller in place and waits for it (it cannot delete itself then).
wine "$installed/Uninstall.exe" /S "_?=$(winepath -w "$installed")" </dev/null
wineserver --wait
[ ! -e "$installed/tessaro.exe" ] || fail "the uninstaller left tessaro.exe"
[ ! -e "$installed/platforms" ] || fail "the uninstaller left the platforms folder"
[ -d "$installed/PROJECTS/Plant3" ] && [ -f "$installed/Tessaro.xml" ] && [ -d "$installed/LANGUAGE" ] &&
    [ -d "$installed/MASTER" ] || fail "the uninstaller removed the user's data"
[ -z "$(find "$users/AppData/Roaming/Microsoft/Windows/Start Menu" -name 'Tessaro.lnk' 2>/dev/null)" ] ||
    fail "the uninstaller left the Start-menu entry"
rm -rf "$installed"
echo "installer: Tessaro $version installed, ran and uninstalled under Wine; the user's data stayed"
