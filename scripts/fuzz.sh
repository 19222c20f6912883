#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer.
# Usage: scripts/fuzz.sh <target> [seconds]    e.g. scripts/fuzz.sh guid 60
# Targets: the names given to zarvo_add_fuzz_target (see fuzz/ folders).
# New inputs go to build-fuzz/corpus/<target>; the committed seeds are read too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-60}
"$root/scripts/setup.sh" --packages
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_FUZZ=ON -DZARVO_BENCHMARKS=OFF
fi
cmake --build "$build" --target "fuzz_$target"
seeds=$(grep -h "^$target=" "$build/fuzz-corpora.txt" | cut -d= -f2-)
[ -n "$seeds" ] || { echo "unknown fuzz target: $target" >&2; exit 1; }
# The target's own flags (zarvo_add_fuzz_target OPTIONS), if any.
read -r -a options <<< "$(grep -h "^$target=" "$build/fuzz-options.txt" 2>/dev/null | cut -d= -f2-)"
mkdir -p "$build/corpus/$target"
cd "$build"
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  ${options[@]+"${options[@]}"} "$build/corpus/$target" "$seeds"
