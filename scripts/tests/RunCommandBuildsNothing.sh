#!/usr/bin/env bash
# The README's run command on a built tree: its build step has no work, and
# it builds the program and what the program runs, no test or benchmark
# program. Only the run command's dry run is used: nothing of the tree the
# suite runs from is built, configured or touched.
# Usage: RunCommandBuildsNothing.sh <source folder> <build folder>
set -euo pipefail
source=$1
build=$2
status=0

output=$(ZARVO_BUILD_DIR="$build" "$source/scripts/run-vantrel.sh" --dry-run 2>&1)
echo "$output"
if ! grep -qx "ninja: no work to do." <<<"$output"; then
  echo "FAILED: on a built tree the run command's build step would build the steps above"
  status=1
fi
if ! grep -qx "would run: $build/bin/Vantrel" <<<"$output"; then
  echo "FAILED: the run command would not start $build/bin/Vantrel"
  status=1
fi

direct=$(ninja -C "$build" -t query vantrel_runtime | sed -n 's/^    //p')
for needed in bin/Vantrel bin/Compatibility/Kelmor bin/Ravik bin/libZvQtserialLink.so bin/sim/libwrapi32.so \
  bin/sim/libwrg305api.so data/zarvo_data; do
  if ! grep -qx "$needed" <<<"$direct"; then
    echo "FAILED: the run command does not build $needed"
    status=1
  fi
done
inputs=$(ninja -C "$build" -t inputs vantrel_runtime)
extra=$(grep -E '^(tests-bin|bench|fuzz)/' <<<"$inputs" || true)
if [ -n "$extra" ]; then
  echo "FAILED: the run command builds programs the program does not run:"
  echo "$extra"
  status=1
fi
exit $status
