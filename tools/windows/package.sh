#!/usr/bin/env bash
# Lays out the Windows program folder and packs it as a zip and as an installer.
#   package.sh <build-tree> <qt-prefix> <output-folder> <version>
# <output>/Tessaro/ holds both executables, the four Qt DLLs, the windows platform plugin and style,
# and the mingw runtime: everything the programs need on a Windows machine without anything else.
set -euo pipefail

tree=$1 qt=$2 out=$3 version=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
triplet=x86_64-w64-mingw32
folder="$out/Tessaro"

rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles"
cp "$tree/bin/tessaro.exe" "$tree/bin/tessaro-cli.exe" "$folder/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do
    cp "$qt/bin/$dll.dll" "$folder/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$("$triplet-g++-posix" -print-file-name="$dll")
    if [ ! -f "$path" ]; then
        echo "package: the mingw runtime $dll was not found" >&2
        exit 1
    fi
    cp "$path" "$folder/"
done
# Debug information is not shipped.
"$triplet-strip" --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

# Every DLL an executable or plugin imports is either shipped or a part of Windows.
missing=$(
    for f in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
        "$triplet-objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p'
    done | sort -u | while read -r dll; do
        [ -f "$folder/$dll" ] && continue
        case "${dll,,}" in
        qt6*.dll | lib*.dll) echo "$dll" ;;
        esac
    done
)
if [ -n "$missing" ]; then
    echo "package: the program folder lacks $missing" >&2
    exit 1
fi

zip="$out/Tessaro-$version-win64.zip"
rm -f "$zip"
(cd "$out" && cmake -E tar cf "$zip" --format=zip Tessaro)

# The uninstaller removes exactly the files installed, so the user's data stays.
list="$out/installed-files.nsh"
(
    cd "$folder"
    find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|RMDir "$INSTDIR\\&"|'
) >"$list"
setup="$out/Tessaro-$version-setup.exe"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DFILELIST="$list" -DOUTFILE="$setup" \
    -DICON="$here/../../packaging/tessaro.ico" "$here/tessaro.nsi"
echo "package: $(du -sh "$folder" | cut -f1) program folder, zip $(du -h "$zip" | cut -f1), installer $(du -h "$setup" | cut -f1)"
