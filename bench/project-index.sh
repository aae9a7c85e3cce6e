#!/usr/bin/env bash
# Times the project index on made-up facts of the Free Pascal tree's size (about 1 M
# declarations and 17 M refs, bench/project_index.cc): the uses by declaration, the whole
# index, its size and the memory beyond the facts. Builds the libraries of build/ (Release)
# when they are missing. It measures; it exits 0 whatever the figures.
#
#   bench/project-index.sh
set -uo pipefail
export LC_ALL=C

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build"
if [ ! -f "$build/libvinta_core.a" ] || [ ! -f "$build/libvinta_testing.a" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$build" -j8 --target vinta_core vinta_testing >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I"$root/src" "$here/project_index.cc" "$build/libvinta_testing.a" "$build/libvinta_core.a" \
  -o "$work/project-index" || { echo "bench: project_index.cc did not build" >&2; exit 0; }
"$work/project-index"
exit 0
