#!/usr/bin/env bash
# Sets everything up, builds, and starts Vantrel from the build folder.
# Usage: scripts/run-vantrel.sh [--demo] [Vantrel arguments...]
#   --demo   every simulated device stands in with its demo world (sim/demo/),
#            so live mode shows receivers without hardware.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
demo=0
for arg in "$@"; do
  case "$arg" in
    --demo) demo=1 ;;
    *) args+=("$arg") ;;
  esac
done
if [ "$demo" = 1 ]; then
  # The simulated device-network daemon Vantrel starts when it goes live.
  export ZARVO_SIM_RAVIK_CONFIG="${ZARVO_SIM_RAVIK_CONFIG:-$root/sim/demo/ravik.json}"
  export ZARVO_SIM_SERIAL="${ZARVO_SIM_SERIAL:-$root/sim/demo/serial.json}"
  # The WiNRADiO stub libraries and their world (one WR-1000, one G3).
  export ZARVO_WRAPI_LIBRARY="${ZARVO_WRAPI_LIBRARY:-$root/build/bin/sim/libwrapi32.so}"
  export ZARVO_WRG3_LIBRARY="${ZARVO_WRG3_LIBRARY:-$root/build/bin/sim/libwrg305api.so}"
  export ZARVO_SIM_WINRADIO="${ZARVO_SIM_WINRADIO:-$root/sim/demo/winradio.json}"
fi
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/bin/Vantrel" ${args[@]+"${args[@]}"}
