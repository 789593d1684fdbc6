#!/usr/bin/env bash
# Counts the GoogleTest cases that the test programs ran, from their XML reports in the folder
# given: ctest counts processes, this line counts the cases inside them.
set -euo pipefail
folder="$1"
shopt -s nullglob
reports=("$folder"/*.xml)
if ((${#reports[@]} == 0)); then
  echo "   no test reports in $folder"
  exit 0
fi
cases=$(cat "${reports[@]}" | grep -c '<testcase ' || true)
skipped=$(cat "${reports[@]}" | grep '<testcase ' | grep -c 'result="skipped"' || true)
echo "   test cases: $cases in ${#reports[@]} test processes ($skipped of them skipped)"
