#!/usr/bin/env bash
# Sets everything up, builds the program and what it runs, and starts Vantrel
# from the build folder (ZARVO_BUILD_DIR, default build). On an unchanged,
# built tree nothing is built and Vantrel starts at once.
# Usage: scripts/run-vantrel.sh [--demo] [--dry-run] [Vantrel arguments...]
#   --demo     every simulated device stands in with its demo world (sim/demo/),
#              so live mode shows receivers without hardware.
#   --dry-run  installs, configures and builds nothing and starts nothing:
#              prints what the build would do and the command it would run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZARVO_BUILD_DIR:-"$root/build"}
args=()
demo=0
dry=()
for arg in "$@"; do
  case "$arg" in
    --demo) demo=1 ;;
    --dry-run) dry=(--dry-run) ;;
    *) args+=("$arg") ;;
  esac
done
if [ "$demo" = 1 ]; then
  # The simulated device-network daemon Vantrel starts when it goes live.
  export ZARVO_SIM_RAVIK_CONFIG="${ZARVO_SIM_RAVIK_CONFIG:-$root/sim/demo/ravik.json}"
  export ZARVO_SIM_SERIAL="${ZARVO_SIM_SERIAL:-$root/sim/demo/serial.json}"
  # The WiNRADiO stub libraries and their world (one WR-1000, one G3).
  export ZARVO_WRAPI_LIBRARY="${ZARVO_WRAPI_LIBRARY:-$build/bin/sim/libwrapi32.so}"
  export ZARVO_WRG3_LIBRARY="${ZARVO_WRG3_LIBRARY:-$build/bin/sim/libwrg305api.so}"
  export ZARVO_SIM_WINRADIO="${ZARVO_SIM_WINRADIO:-$root/sim/demo/winradio.json}"
fi
# Only the program, the engine, the data files, the simulated daemon and the
# stub libraries: the test programs are the test command's.
"$root/scripts/setup.sh" ${dry[@]+"${dry[@]}"} "$build" vantrel_runtime
if [ ${#dry[@]} -gt 0 ]; then
  printf 'would run: %q' "$build/bin/Vantrel"
  for arg in ${args[@]+"${args[@]}"}; do
    printf ' %q' "$arg"
  done
  printf '\n'
  exit 0
fi
exec "$build/bin/Vantrel" ${args[@]+"${args[@]}"}
