#!/usr/bin/env bash
# A class added to a target's sources (as a merge adds one) gets its moc
# output at the next build of a configured folder, and one removed leaves
# none behind, with no stamp deleted by hand. Builds a small Qt program of its
# own in a temporary folder.
# Usage: MocAfterAddedSources.sh <folder of the CMake helpers> <work folder>
# The work folder is emptied first; a fixed one lets ccache serve again.
set -euo pipefail
helpers=$1
work=$2
rm -rf "$work"
mkdir -p "$work/src"
cat > "$work/src/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.22)
project(AddedSources LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(CMAKE_AUTOMOC ON)
include("$helpers/ZarvoAutogen.cmake")
file(GLOB sources CONFIGURE_DEPENDS "\${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "\${CMAKE_CURRENT_SOURCE_DIR}/*.h")
add_executable(added \${sources})
target_link_libraries(added PRIVATE Qt6::Core)
zarvo_refresh_autogen()
EOF

# A QObject class whose constructor needs its moc output to link.
add_class() {
  printf '#pragma once\n#include <QObject>\nclass %s : public QObject\n{\n    Q_OBJECT\npublic:\n    %s();\nsignals:\n    void changed();\n};\n' \
    "$1" "$1" >"$work/src/$1.h"
  printf '#include "%s.h"\n%s::%s() = default;\nQObject* Make%s() { return new %s; }\n' "$1" "$1" "$1" "$1" "$1" >"$work/src/$1.cpp"
}
build() {
  if ! cmake --build "$work/build" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAILED: $1"
    exit 1
  fi
}

add_class First
printf 'int main() { return 0; }\n' >"$work/src/main.cpp"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$work/src" -B "$work/build" -G Ninja ${launcher[@]+"${launcher[@]}"} >/dev/null
build "the first build"
add_class Second
build "the build after a class was added"
rm "$work/src/Second.h" "$work/src/Second.cpp"
build "the build after a class was removed"
echo "moc followed the added and the removed class"
