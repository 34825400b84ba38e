#!/usr/bin/env bash
# Lists what the Windows test run skipped, each with its reason: whole test programs the Windows build
# leaves out (WINDOWS_SKIP in tests/) and single test functions that skipped themselves (QSKIP).
#   skips.sh <results-folder> <build-tree>
set -uo pipefail
results=$1 tree=$2
echo "Skipped under Wine:"
found=0
if [ -d "$results" ]; then
    for f in "$results"/*.txt; do
        [ -f "$f" ] || continue
        name=$(basename "$f" .txt)
        # QtTest's text output: "SKIP   : Class::function(row) reason", the location on the next line.
        while IFS= read -r line; do
            echo "  $name: ${line#SKIP   : }"
            found=1
        done < <(tr -d '\r' <"$f" | grep '^SKIP   :')
    done
fi
while IFS= read -r line; do
    echo "  $line"
    found=1
done < <(cd "$tree" && ctest -N -V 2>/dev/null | sed -n 's/.*"SKIP on Windows: \(.*\)"$/\1/p' | sort -u)
[ "$found" -eq 1 ] || echo "  nothing"
exit 0
