#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ (the child programs Kelmor and Ravik and the simulator
# libraries too) and runs the whole test suite with leak detection on.
# Every process writes its reports to a file of its own in
# build-sanitize/sanitizer-logs/; the run fails on a failed test or on any
# report, from the tests or from their children.
# Usage: scripts/sanitize.sh [-j N] [ctest arguments...]
#   -j N  build jobs and tests run at once (default: nproc)
#   e.g.  scripts/sanitize.sh -j 4 -R ravik
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
if [ "${1:-}" = "-j" ] || [ "${1:-}" = "--jobs" ]; then
  jobs=${2:?usage: scripts/sanitize.sh [-j N] [ctest arguments...]}
  shift 2
fi
build="$root/build-sanitize"
logs="$build/sanitizer-logs"
started=$(date +%s)

"$root/scripts/setup.sh" --packages
# The quick Check build; precompiled headers off so that ccache serves.
# Configured every time, so that the options hold.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja -DCMAKE_BUILD_TYPE=Check)
cmake -S "$root" -B "$build" "${generator[@]}" -DZARVO_SANITIZE=address,undefined \
  -DZARVO_PCH=OFF -DZARVO_BENCHMARKS=OFF >/dev/null
# The build lists each test program's tests by running it: no leak check there.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --parallel "$jobs"

rm -rf "$logs"
mkdir -p "$logs"
# log_path: each process, children included, writes its own file
# (<name>.<program>.<pid>); an empty folder means no report at all.
common="log_path=$logs/report:log_exe_name=1:print_summary=1"
export ASAN_OPTIONS="$common:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# Undefined behaviour is printed and counted, not fatal: one run shows all.
export UBSAN_OPTIONS="$common:print_stacktrace=1:halt_on_error=0"
export ZARVO_TEST_WAIT_MS=${ZARVO_TEST_WAIT_MS:-60000}
export QT_QPA_PLATFORM=offscreen

cd "$build"
set +e
ctest --output-on-failure --parallel "$jobs" --timeout 1200 "$@" 2>&1 | tee "$build/sanitize-ctest.log"
status=${PIPESTATUS[0]}
set -e

reports=()
while IFS= read -r -d '' file; do
  reports+=("$file")
done < <(find "$logs" -type f -size +0 -print0 | sort -z)
for file in "${reports[@]}"; do
  echo "==== ${file#"$build"/}"
  head -n 60 "$file"
done

summary=$(grep -E "tests passed, [0-9]+ tests failed out of" "$build/sanitize-ctest.log" | tail -n 1 || true)
seconds=$(( $(date +%s) - started ))
echo "sanitize: ${summary:-no ctest summary}; ${#reports[@]} sanitizer reports; $((seconds / 60)) min $((seconds % 60)) s"
[ "$status" -eq 0 ] && [ ${#reports[@]} -eq 0 ]
