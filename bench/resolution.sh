#!/usr/bin/env bash
# Measures the resolution of plain uses that `vinta -PASCAL:FPC -FORMAT:JSON` writes, on a
# fixed list of ten units of the Free Pascal sources, each run from its own directory:
#   (a) per unit and in all, the plain uses in the statements of method bodies
#       (`procedure TFoo.Bar`; plain: the character before the name, blanks skipped, is
#       not "."; reserved words and numbers left out) and the share that resolve;
#   (b) a deterministic sample of COUNT resolved uses spread over the units, each with
#       its line of source and its target's, with the target's kind and scope, to be
#       judged by reading the code.
# It measures; it exits 0 whatever the figures.
#
#   bench/resolution.sh [-b VINTA] [-s SEED] [-n COUNT]
#     -b VINTA  the vinta binary (default build/vinta, built when missing)
#     -s SEED   the seed of the sample (default 1)
#     -n COUNT  the uses sampled (default 200)
set -uo pipefail
export LC_ALL=C
# Default options from the environment would change every run measured.
export -n VINTA vinta

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
vinta=""
seed=1
count=200
while getopts "b:s:n:" flag; do
  case "$flag" in
    b) vinta="$(realpath "$OPTARG")" ;;
    s) seed="$OPTARG" ;;
    n) count="$OPTARG" ;;
    *) sed -n "12,15p" "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/setup.sh
source "$here/setup.sh"

# Classes, records, generics and plain routines, from the library, the compiler and the RTL.
units=(
  packages/fcl-json/src/fpjson.pp
  packages/fcl-base/src/contnrs.pp
  packages/fcl-base/src/inifiles.pp
  packages/fcl-base/src/custapp.pp
  packages/fcl-passrc/src/pastree.pp
  packages/fcl-xml/src/dom.pp
  compiler/symtable.pas
  compiler/cclasses.pas
  rtl/objpas/fgl.pp
  packages/fcl-passrc/src/pscanner.pp
)
for unit in "${units[@]}"; do
  mkdir -p "$work/$(dirname "$unit")"
  (cd "$fpc/$(dirname "$unit")" &&
    "$vinta" "$(basename "$unit")" "$work/$unit.jsonl" -PASCAL:FPC -FORMAT:JSON \
      </dev/null >/dev/null 2>&1) || echo "bench: vinta failed on $unit" >&2
done
python3 "$here/resolution.py" "$seed" "$count" "$fpc" "$work" "${units[@]}"
