#!/usr/bin/env bash
# Times vinta on the whole Free Pascal source tree as one project beside
# `ctags-universal -R` on the same tree, and prints:
#   - the wall time (median of RUNS alternating runs) and peak memory of the project's
#     listings with its index, and of ctags, with their ratio (target: at most 1x, 2 GB);
#   - the same for the project's database (-FORMAT:SQLITE; target at most 10x ctags), with
#     the database's size;
#   - the time of a query for every use of one name in the sqlite3 shell (target < 50 ms);
#   - the resolution across units checked against the compiler's own unit data (bench/
#     cross_units.py): for each use resolved into another unit whose compiled unit Debian
#     ships, the unit the compiler's uses order gives and the line its symbol stands at.
# It measures; it exits 0 whatever the figures.
#
#   bench/project.sh [-n RUNS] [-b VINTA] [-j JOBS]
#     -n RUNS   timed runs of each, the median is reported (default 3)
#     -b VINTA  the vinta binary (default build/vinta, built when missing)
#     -j JOBS   vinta's -JOBS (default: its own, the core count)
set -uo pipefail
export LC_ALL=C
export -n VINTA vinta

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs=3
vinta=""
jobs=""
while getopts "n:b:j:" flag; do
  case "$flag" in
    n) runs="$OPTARG" ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    j) jobs="-JOBS:$OPTARG" ;;
    *) sed -n "15,18p" "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/setup.sh
source "$here/setup.sh"
command -v ctags-universal >/dev/null || { echo "bench: ctags-universal is missing" >&2; exit 2; }

# The name of the query: the JSON library's base class, used all over fcl-json.
query_name=TJSONData

run_vinta() {  # $1 extra option; the output directory is made fresh each time
  rm -rf "$work/out"
  (cd "$work" && "$vinta" "$fpc" out -PASCAL:FPC -REPLACE:ON $jobs $1 </dev/null >"$work/vinta.log" 2>&1)
}
run_ctags() {
  (cd "$fpc" && ctags-universal -R --map-Pascal=+.pp --map-Pascal=+.inc -f "$work/tags" . \
    </dev/null >/dev/null 2>&1)
}

elapsed_us=0
timed() {  # runs "$@", its wall time into elapsed_us
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$@"
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
peak_kb() {  # peak resident memory of "$@" in KB
  /usr/bin/time -f %M -o "$work/mem.txt" "$@"
  tail -n 1 "$work/mem.txt"
}
ms() { awk -v u="$1" 'BEGIN { printf "%.0f", u / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }

declare -A times=()
timed run_ctags
timed run_vinta ""
for ((r = 0; r < runs; r++)); do
  timed run_ctags; times[ctags]+=" $elapsed_us"
  timed run_vinta ""; times[listing]+=" $elapsed_us"
  timed run_vinta "-FORMAT:SQLITE"; times[sqlite]+=" $elapsed_us"
done
ctags_us=$(echo "${times[ctags]}" | median)
listing_us=$(echo "${times[listing]}" | median)
sqlite_us=$(echo "${times[sqlite]}" | median)

# Assignments in front of a function call would reach vinta's environment as options: each
# stands alone.
inner="fpc='$fpc'; work='$work'; vinta='$vinta'; jobs='$jobs'"
ctags_kb=$(peak_kb bash -c "$(declare -f run_ctags); $inner; run_ctags")
listing_kb=$(peak_kb bash -c "$(declare -f run_vinta); $inner; run_vinta ''")
tail -n 1 "$work/vinta.log" | sed 's/^/bench: listing run: /'
sqlite_kb=$(peak_kb bash -c "$(declare -f run_vinta); $inner; run_vinta -FORMAT:SQLITE")
db="$work/out/vinta.db"
db_bytes=$(stat -c %s "$db" 2>/dev/null || echo 0)

printf '%-28s %10s %10s %8s\n' "run (${runs} runs, median)" "ms" "peak MB" "x ctags"
printf '%-28s %10s %10s %8s\n' "ctags-universal -R" "$(ms "$ctags_us")" "$((ctags_kb / 1024))" "1.00"
printf '%-28s %10s %10s %8s\n' "vinta project, listings" "$(ms "$listing_us")" "$((listing_kb / 1024))" "$(ratio "$listing_us" "$ctags_us")"
printf '%-28s %10s %10s %8s\n' "vinta project, SQLITE" "$(ms "$sqlite_us")" "$((sqlite_kb / 1024))" "$(ratio "$sqlite_us" "$ctags_us")"
echo "database: $((db_bytes / 1048576)) MB"

if [ -s "$db" ] && command -v sqlite3 >/dev/null; then
  query="SELECT files.path, refs.line, refs.mark FROM refs JOIN files ON files.id = refs.file WHERE refs.name = '$query_name' COLLATE NOCASE;"
  # The shell's own timer: the time of the query, not of starting the shell.
  printf '.timer on\n%s\n' "$query" | sqlite3 "$db" >"$work/query.txt" 2>&1
  echo "query, every use of $query_name: $(grep -vc '^Run Time' "$work/query.txt") rows, $(grep '^Run Time' "$work/query.txt" | tail -n 1)"
  python3 "$here/cross_units.py" "$db" "$fpc" "$work" || echo "bench: the resolution check failed" >&2
fi
