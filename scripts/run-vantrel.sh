#!/usr/bin/env bash
# Sets everything up, builds, and starts Vantrel from the build folder.
# Usage: scripts/run-vantrel.sh [--demo] [Vantrel arguments...]
#   --demo   every simulated device stands in with its demo world (sim/demo/),
#            so live mode shows receivers without hardware.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
"$root/scripts/setup.sh" "$root/build"
if [ "$demo" = 1 ]; then
  # The simulated device-network daemon Vantrel starts when it goes live.
  export ZARVO_SIM_RAVIK_CONFIG="$root/sim/demo/ravik.json"
fi
exec "$root/build/bin/Vantrel" "$@"
