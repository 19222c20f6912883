#!/usr/bin/env bash
# Sets everything up, builds, and starts Vantrel from the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/bin/Vantrel" "$@"
