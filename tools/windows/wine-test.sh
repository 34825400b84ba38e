#!/usr/bin/env bash
# Runs one test program of the Windows build under Wine; CTest calls it for every test (it is the
# build's CMAKE_CROSSCOMPILING_EMULATOR), so the list of tests is the build's own.
#   wine-test.sh <test.exe> [arguments]
# - A program that links Qt GUI gets "-platform offscreen": Wine 8 does not pass QT_QPA_PLATFORM on.
#   (A program without QtGui would take the option for a test function's name.)
# - QtTest's output does not come through a pipe under Wine: it is written to a file with "-o", which
#   is then printed, and kept in $TESSARO_WINE_RESULTS when that is set (the skips are listed from it).
# - The exit status is the test program's.
set -uo pipefail

exe=$1
shift
name=$(basename "$exe" .exe)
results=${TESSARO_WINE_RESULTS:-}
if [ -n "$results" ]; then
    mkdir -p "$results"
    out="$results/$name.txt"
else
    out=$(mktemp --suffix=.txt)
    trap 'rm -f "$out"' EXIT
fi
rm -f "$out"

args=()
# (The import list is read whole first: "grep -q" would stop early, and with pipefail the objdump it cut
# off would make the test fail at random.)
imports=$(x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null)
if grep -qi 'DLL Name: Qt6Gui' <<<"$imports"; then
    args+=(-platform offscreen)
fi
# A test run with arguments of its own (a chosen function) is left to write where they say.
if [ $# -eq 0 ]; then
    args+=(-o "Z:${out//\//\\},txt")
fi

# Wine's own output goes to a file too, never to CTest's pipe: a process that outlives the test (a
# wineserver it started, an updater left running on purpose) would hold the pipe open, and CTest would
# wait for it until the test's timeout.
log=$(mktemp)
wine "$exe" "${args[@]}" "$@" </dev/null >"$log" 2>&1
status=$?
tr -d '\r' <"$log"
rm -f "$log"
[ -f "$out" ] && tr -d '\r' <"$out"
exit $status
