#!/usr/bin/env bash
# Installs what the configurator needs on Debian 12, builds it, and then either starts it ("run"), runs
# every test ("test") or makes the Windows program ("windows"). Usage: bash tools/build.sh run|test|windows
#
# "test" checks the layout of every C++ file with clang-format, builds build/ with warnings as errors and the benchmarks, runs the whole suite, checks the
# install rule, then builds build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole suite again there; any sanitizer report fails that run.
#
# "windows" cross-builds the Windows program on Debian: Qt for Windows is built once from Debian's own
# source into a cache under ~/.cache (tools/windows/qt.sh), the project is built with the mingw-w64
# compilers and warnings as errors, every test runs under Wine, and build-windows/ receives the program
# folder Tessaro/, Tessaro-<version>-win64.zip and the installer Tessaro-<version>-setup.exe, which is
# then installed, started and uninstalled under Wine. Each phase's time is printed at the end.
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
build_asan="$root/build-asan"
jobs=$(nproc)

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
if [ "$mode" = test ]; then
    packages+=(iproute2 util-linux clang-format)
    packages+=(poppler-utils) # pdftotext: the report test reads the PDF back
fi
if [ "$mode" = windows ]; then
    # dpkg-dev unpacks Qt's source; objdump (binutils-mingw-w64) tells GUI test programs apart.
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis
        dpkg-dev xz-utils perl python3 ccache)
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
phase_start=$SECONDS
phases=()
phase() { # records the time of the phase that just ended
    phases+=("$(printf '%-22s %5d s' "$1" $((SECONDS - phase_start)))")
    phase_start=$SECONDS
}
if [ "$mode" = windows ]; then
    # The source of Qt comes from the archives the machine already uses, as deb-src entries.
    "${sudo_cmd[@]}" bash "$root/tools/windows/deb-src.sh"
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

case "$mode" in
run)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
    cmake --build "$build" --parallel "$jobs"
    exec "$build/bin/tessaro"
    ;;
test)
    # Every C++ file as the repository's .clang-format lays it out: a file it would change fails the run.
    (cd "$root" && { git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h'; } \
        | xargs clang-format --dry-run --Werror)

    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DTESSARO_WERROR=ON -DTESSARO_BUILD_BENCH=ON
    cmake --build "$build" --parallel "$jobs"
    (cd "$build" && ctest --output-on-failure --parallel "$jobs")

    # The install rule gives one folder holding both programs, which run from there.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    cmake --install "$build" --prefix "$staging" >/dev/null
    test -x "$staging/bin/tessaro"
    "$staging/bin/tessaro-cli" --help >/dev/null
    echo "install: $staging/bin holds tessaro and tessaro-cli"

    cmake -S "$root" -B "$build_asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
        -DTESSARO_WERROR=ON -DTESSARO_SANITIZE=ON
    cmake --build "$build_asan" --parallel "$jobs"
    (cd "$build_asan" && ctest --output-on-failure --parallel "$jobs")
    ;;
windows)
    phase packages
    out="$root/build-windows"
    tree="$out/tree"
    version=$(sed -n 's/^project(tessaro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

    qt=$(bash "$root/tools/windows/qt.sh" | tail -n 1)
    phase "Qt for Windows"

    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/windows/wine-test.sh" \
        -DTESSARO_WERROR=ON >/dev/null
    cmake --build "$tree" --parallel "$jobs"
    phase "cross build"

    # shellcheck source=windows/wine-env.sh
    source "$root/tools/windows/wine-env.sh"
    wine_env "$out/wine" "$qt"
    export TESSARO_WINE_RESULTS="$out/test-results"
    rm -rf "$TESSARO_WINE_RESULTS"
    (cd "$tree" && ctest --output-on-failure --parallel "$jobs")
    bash "$root/tools/windows/skips.sh" "$TESSARO_WINE_RESULTS" "$tree"
    # The same images as the Linux program, byte for byte, where a Linux build is at hand (CI's test run).
    if [ -x "$build/bin/tessaro-cli" ]; then
        bash "$root/tools/windows/compare-images.sh" "$build/bin/tessaro-cli" "$tree/bin/tessaro-cli.exe" \
            "$root/tests/fixtures"
    fi
    phase "tests under Wine"

    bash "$root/tools/windows/package.sh" "$tree" "$qt" "$out" "$version"
    phase "package"
    bash "$root/tools/windows/try-installer.sh" "$out/Tessaro-$version-setup.exe" "$version"
    phase "installer under Wine"
    wineserver -k || true

    echo "windows: $out/Tessaro/, $out/Tessaro-$version-win64.zip, $out/Tessaro-$version-setup.exe"
    printf '%s\n' "${phases[@]}"
    ;;
*)
    echo "usage: bash tools/build.sh run|test|windows" >&2
    exit 2
    ;;
esac
