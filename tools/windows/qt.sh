#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once, from Debian's own source of the Qt the host builds against, and
# keeps it in a cache under ~/.cache. Prints the Qt prefix as the last line of its standard output.
#
# The cache folder is named after a key made of the Qt package version, the configure options, the
# patch, the toolchain file and the cross compiler's version: a change of any of them builds a new
# Qt. A folder is used only when its stamp file exists, which is written as the very last step; a
# half-built folder (a build that was stopped) is removed and built again.
#
# Usage: bash tools/windows/qt.sh          (needs the packages installed by tools/build.sh windows)
# Phase times go to the standard error and to <cache>/times.log.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
triplet=x86_64-w64-mingw32
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tessaro"
patch_file="$here/qtbase-windows-no-opengl.patch"
toolchain="$here/mingw-w64.cmake"

qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_package_version%%+*}
host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")")

# Core, Gui, Widgets, Network and Test as shared Release libraries, the windows and offscreen
# platform plugins, and the libraries Qt bundles for zlib, pcre2, png, freetype and harfbuzz. The
# rest is off: the program needs none of it, and each piece left out is build time saved.
options=(
    -release -shared -opensource -confirm-license
    -nomake examples -nomake tests
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
    -no-opengl -no-feature-vulkan -no-dbus -no-icu -no-zstd -no-openssl
    -no-feature-sql -no-feature-concurrent -no-feature-xml -no-feature-printsupport
    -no-feature-tabletevent -no-feature-direct2d -no-libjpeg -no-gif
)
compiler=$("$triplet-g++-posix" --version | head -n1)

key=$({
    printf '%s\n' "$qt_package_version" "$compiler" "${options[@]}"
    cat "$patch_file" "$toolchain"
} | sha256sum | cut -c1-16)
cache="$cache_root/qt-$qt_version-win64-$key"
prefix="$cache/prefix"

if [ -f "$cache/stamp" ] && [ -f "$prefix/bin/Qt6Core.dll" ]; then
    echo "Qt for Windows: using $prefix" >&2
    echo "$prefix"
    exit 0
fi

rm -rf "$cache"
mkdir -p "$cache/work"
times="$cache/times.log"
phase_start=$SECONDS
phase() { # name: logs the time of the phase that just ended
    local now=$SECONDS
    printf '%-10s %5d s\n' "$1" $((now - phase_start)) | tee -a "$times" >&2
    phase_start=$now
}

# Source: the Debian source package of the exact host version, with Debian's own patches applied.
cd "$cache/work"
apt-get source -qq "qt6-base=$qt_package_version" >/dev/null 2>"$cache/work/source.log" || {
    cat "$cache/work/source.log" >&2
    exit 1
}
src=$(find "$cache/work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
patch -d "$src" -p1 --forward --quiet <"$patch_file"
phase source

# Qt's installed toolchain file names the chain-loaded one by path: a copy of it lives with the cache.
cp "$toolchain" "$cache/mingw-w64.cmake"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$cache/work/build"
cd "$cache/work/build"
"$src/configure" -prefix "$prefix" "${options[@]}" -qt-host-path /usr -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64.cmake" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    "${launcher[@]}" >"$cache/work/configure.log" 2>&1 || {
    tail -n 60 "$cache/work/configure.log" >&2
    exit 1
}
phase configure

nice -n 10 cmake --build . --parallel "$(nproc)" >"$cache/work/build.log" 2>&1 || {
    grep -B2 -A20 -m3 'FAILED\|error:' "$cache/work/build.log" >&2
    exit 1
}
phase build

cmake --install . >"$cache/work/install.log" 2>&1
# The source and the build tree are no longer needed; ccache keeps the objects for a rebuild.
cd "$cache"
rm -rf "$cache/work"
phase install

printf 'qt %s\ncompiler %s\nkey %s\n' "$qt_package_version" "$compiler" "$key" >"$cache/stamp"
echo "Qt for Windows: built into $prefix ($(du -sh "$prefix" | cut -f1))" >&2
echo "$prefix"
