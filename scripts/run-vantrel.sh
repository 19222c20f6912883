#!/usr/bin/env bash
# Sets everything up, builds, and starts Vantrel from the build folder.
# --demo: start it with the simulated devices of sim/demo instead of none.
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
  export ZARVO_SIM_SERIAL="${ZARVO_SIM_SERIAL:-$root/sim/demo/serial.json}"
fi
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/bin/Vantrel" "${args[@]}"
