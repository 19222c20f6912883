#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite (unit, GUI
# offscreen, and the replay of every fuzz corpus).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
