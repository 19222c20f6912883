#!/usr/bin/env bash
# Installs what the build needs (when missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir]   (default: build)
#        scripts/setup.sh --packages      (install packages only)
# A new build folder gets the build type in ZARVO_BUILD_TYPE (default
# RelWithDebInfo; CI uses the quicker Check).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

packages=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          clang-14 libclang-rt-14-dev lld poppler-utils xvfb xdotool openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "$build" = "--packages" ] && exit 0

# Configure every time: cheap, and it keeps Qt's generated sources in step with
# files that a merge added or removed.
generator=()
[ -f "$build/CMakeCache.txt" ] ||
  generator=(-G Ninja "-DCMAKE_BUILD_TYPE=${ZARVO_BUILD_TYPE:-RelWithDebInfo}")
cmake -S "$root" -B "$build" "${generator[@]}" >/dev/null
# Make moc rescan: its stamp does not notice headers that a merge added.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --parallel "$(nproc)"
