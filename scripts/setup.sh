#!/usr/bin/env bash
# Installs what the build needs (when missing), configures a new build folder
# and builds.
# Usage: scripts/setup.sh [build-dir] [target...]  (default: build, every target)
#        scripts/setup.sh --packages                (install packages only)
#        scripts/setup.sh --dry-run [build-dir] [target...]
# A new build folder gets the build type in ZARVO_BUILD_TYPE (default
# RelWithDebInfo; CI uses the quicker Check). A configured one is not
# configured again here: the build does that itself when a CMakeLists.txt or
# the files of a globbed folder changed, and moc and uic then run again for
# the targets whose sources changed.
# --dry-run installs and configures nothing and builds nothing: it prints
# what the build would do (ninja -n) in a configured folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dry=0
if [ "${1:-}" = "--dry-run" ]; then
  dry=1
  shift
fi
build=${1:-"$root/build"}
targets=("${@:2}")

if [ "$dry" = 1 ]; then
  if [ ! -f "$build/build.ninja" ]; then
    echo "$build is not configured" >&2
    exit 1
  fi
  # A copy of the manifest under another name: ninja checks the globbed
  # folders at every build, so with build.ninja it would plan to configure
  # again and stop there. Dry runs write no log.
  manifest=$(mktemp --suffix=.ninja)
  trap 'rm -f "$manifest"' EXIT
  cp "$build/build.ninja" "$manifest"
  ninja -C "$build" -f "$manifest" -n ${targets[@]+"${targets[@]}"}
  exit 0
fi

packages=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          clang-14 libclang-rt-14-dev lld poppler-utils xvfb xdotool openbox)
missing=()
# One query for all of them: a start of the program should not wait on it.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "$build" = "--packages" ] && exit 0

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja "-DCMAKE_BUILD_TYPE=${ZARVO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
target_args=()
for target in ${targets[@]+"${targets[@]}"}; do
  target_args+=(--target "$target")
done
cmake --build "$build" --parallel "$(nproc)" ${target_args[@]+"${target_args[@]}"}
