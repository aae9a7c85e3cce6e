#!/usr/bin/env bash
# Measures the declarations that `vinta -PASCAL:FPC -FORMAT:TAGS` reads from the Free
# Pascal sources, each unit (.pp, .pas) run from its own directory with its tags file on
# standard output, against two references, and the time of the FPC run:
#   (a) ctags-universal's routine tags (kinds f and p) of the files the runs read (the
#       paths of their tags), matched by file, line and the last part of the name: the
#       share that the tags hold (ctags' few tags whose name ends in no identifier, "0",
#       are counted apart), and the share without ctags' misreadings, each cause counted:
#       a tag whose line, read as Pascal, holds no heading of its name (in a comment, a
#       procedural type named by a word of its line, a method named by its qualifier, a
#       call);
#   (b) the compiler's own symbols of the units Debian ships compiled (ppudump -Fj: the
#       interface's symbols with their positions), each unit matched to its source in the
#       corpus: the share of them that the tags hold with the same file, line, name and
#       kind, and the share of the tags' types, fields, properties and enum members in
#       those interfaces that are the compiler's, and that share without conditional
#       code, which the compiler may not have compiled. The compiler places a type at the
#       first token behind its "="; the name in front of it is where the tag is looked for.
#       A tags file has no column: a symbol counts where the compiler's column holds its
#       name and the tag names that name on that line. A routine's overloads are one symbol
#       to the compiler, and so are a class's forward and full declarations;
#   (c) the FPC run's whole-process wall time on a few large files, its listing and its
#       tags file, beside the listing of BASE, taken in turn RUNS times: the medians and
#       the ratios.
# It measures; it exits 0 whatever the figures.
#
#   bench/declarations.sh [-n RUNS] [-b VINTA] [-a BASE] [-t DIR] [-u LIST] [-k FILE]
#     -n RUNS   timed runs of each on each large file, the median is reported (default 5)
#     -b VINTA  the vinta binary (default build/vinta, built when missing)
#     -a BASE   a vinta binary to time beside it in (c) (default: none, no ratio)
#     -t DIR    read each unit's tags from DIR/<its path in the corpus>.tags, as written
#               from the unit's directory, instead of running vinta: to check the
#               matching on hand-made tags files
#     -u LIST   only the units that LIST names, their paths in the corpus one a line
#     -k FILE   write every declaration missed to FILE, each with its cause
set -uo pipefail
export LC_ALL=C
# Default options from the environment would change every run measured.
export -n VINTA vinta

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs=5
vinta=""
base=""
given=""
only=""
misses=""
while getopts "n:b:a:t:u:k:" flag; do
  case "$flag" in
    n) runs="$OPTARG" ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    a) base="$(realpath "$OPTARG")" ;;
    t) given="$(realpath "$OPTARG")" ;;
    u) only="$(realpath "$OPTARG")" ;;
    k) misses="$(realpath -m "$OPTARG")" ;;
    *) sed -n "27,35p" "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/setup.sh
source "$here/setup.sh"
units_root=/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))

# ---- the tags of every unit ---------------------------------------------------------------

if [ -n "$only" ]; then
  cp "$only" "$work/units"
else
  (cd "$fpc" && find . -type f \( -name '*.pp' -o -name '*.pas' \) | sed 's|^\./||' | sort) > "$work/units"
fi
tags="$given"
if [ -z "$tags" ]; then
  tags="$work/tags"
  echo "bench: tags of $(wc -l < "$work/units") units" >&2
  # One run a unit, from its own directory, the tags file on standard output. (The names
  # go as arguments: an environment variable "vinta" would be read as default options.)
  tr '\n' '\0' < "$work/units" | xargs -0 -P "$jobs" -n 1 bash -c '
    mkdir -p "$3/$(dirname "$4")"
    cd "$2/$(dirname "$4")" &&
      "$1" "$(basename "$4")" - -PASCAL:FPC -FORMAT:TAGS </dev/null >"$3/$4.tags" 2>/dev/null ||
      rm -f "$3/$4.tags"' unit "$vinta" "$fpc" "$tags"
fi

# The files the runs read: each unit and the paths of its tags, from its directory.
while IFS= read -r unit; do
  [ -f "$tags/$unit.tags" ] || continue
  dir="$fpc/$(dirname "$unit")"
  echo "$fpc/$unit"
  awk -F'\t' -v dir="$dir" '!/^!_TAG_/ && NF >= 3 { print ($2 ~ /^\// ? $2 : dir "/" $2) }' "$tags/$unit.tags"
done < "$work/units" | sort -u > "$work/read"
: > "$work/ctags.json"
if command -v ctags-universal >/dev/null && [ -s "$work/read" ]; then
  echo "bench: ctags-universal on $(wc -l < "$work/read") files" >&2
  # Each file once, its path as the tags give it, normalised the same way by the matcher.
  ctags-universal --map-Pascal=+.pp --map-Pascal=+.inc --kinds-Pascal=fp --fields=+n \
    --output-format=json -f - -L "$work/read" > "$work/ctags.json" 2>/dev/null
fi

# ---- the compiler's symbols -----------------------------------------------------------------

mkdir -p "$work/ppu"
if command -v ppudump >/dev/null && [ -d "$units_root" ]; then
  echo "bench: ppudump of the compiled units" >&2
  find "$units_root" -name '*.ppu' -print0 | xargs -0 -P "$jobs" -n 1 bash -c '
    ppudump -Fj "$2" > "$1/$(echo "$2" | tr / _).json" 2>/dev/null' dump "$work/ppu"
else
  echo "bench: no ppudump or no compiled units (fp-compiler, fp-utils): (b) has nothing" >&2
fi

python3 "$here/declarations.py" "$fpc" "$tags" "$work/units" "$work/ctags.json" "$work/ppu" $misses

# ---- the time of the FPC run ----------------------------------------------------------------

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-";
  else printf "%.2f\n", a / b }'; }
ms() { awk -v us="$1" 'BEGIN { if (us == "") print "-"; else printf "%.1f\n", us / 1000 }'; }

large=("$fpc/packages/fcl-passrc/src/pasresolver.pp" "$fpc/packages/pastojs/src/fppas2js.pp"
       "$fpc/packages/winunits-jedi/src/jwanative.pas" "$fpc/packages/fcl-passrc/src/pparser.pp")
# Runs one of: base (BASE's listing), listing, tags on file $2; sets elapsed_us.
elapsed_us=0
one_run() {
  local t0 t1
  local -a cmd
  case "$1" in
    base) cmd=("$base" "$2" "$work/out.vnl" -PASCAL:FPC) ;;
    listing) cmd=("$vinta" "$2" "$work/out.vnl" -PASCAL:FPC) ;;
    tags) cmd=("$vinta" "$2" "$work/out.tags" -PASCAL:FPC -FORMAT:TAGS) ;;
  esac
  t0=${EPOCHREALTIME/./}
  "${cmd[@]}" </dev/null >/dev/null 2>&1
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
  rm -f "$work/out.vnl" "$work/out.tags"
}
kinds=(listing tags)
[ -n "$base" ] && kinds=(base listing tags)
echo "(c) the FPC run, whole-process wall time, taken in turn, median of $runs (ms)"
printf "    %-16s %6s %8s %8s %8s %13s %10s\n" input KB base listing tags listing/base tags/base
for file in "${large[@]}"; do
  [ -f "$file" ] || continue
  declare -A list=()
  for kind in "${kinds[@]}"; do one_run "$kind" "$file"; list[$kind]=""; done
  for ((r = 0; r < runs; r++)); do
    for kind in "${kinds[@]}"; do one_run "$kind" "$file"; list[$kind]+=" $elapsed_us"; done
  done
  declare -A med=()
  for kind in "${kinds[@]}"; do med[$kind]=$(echo "${list[$kind]}" | median); done
  printf "    %-16s %6d %8s %8s %8s %13s %10s\n" "$(basename "$file")" $(( $(stat -c %s "$file") / 1024 )) \
    "$(ms "${med[base]:-}")" "$(ms "${med[listing]}")" "$(ms "${med[tags]}")" \
    "$(ratio "${med[listing]}" "${med[base]:-}")" "$(ratio "${med[tags]}" "${med[base]:-}")"
  unset list med
done
exit 0
