# Sourced by the benchmarks once `root` and `vinta` are set: installs what they measure
# with, takes build/vinta when no binary was named, building it (Release) when it is
# missing, sets `fpc` to the Free Pascal sources and `work` to a scratch directory that
# goes at the exit. It stops when there is no binary or no corpus.
bash "$root/bench/install-deps.sh"
if [ -z "$vinta" ]; then
  vinta="$root/build/vinta"
  if [ ! -x "$vinta" ]; then
    echo "bench: building $vinta (Release)" >&2
    bash "$root/scripts/install-deps.sh" build
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
      cmake --build "$root/build" -j"$(nproc)" --target vinta >/dev/null
  fi
fi
[ -x "$vinta" ] || { echo "bench: no vinta binary at $vinta" >&2; exit 2; }

fpc=/usr/share/fpcsrc/3.2.2
[ -d "$fpc" ] || { echo "bench: the corpus $fpc (fpc-source-3.2.2) is missing" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
