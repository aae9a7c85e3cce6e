#!/usr/bin/env bash
# Measures -FORMAT:SQLITE: the whole-process wall time of the database of one big source
# beside its listing; the database of made-up facts of the Free Pascal tree's size (about
# 1 M declarations and 17.5 M refs, bench/sqlite_write.cc), its rows, indexes and commit
# timed apart from the facts; then, where the run takes a directory as its source, the
# database of the Free Pascal sources as one project beside its listings. For each
# database its size, its rows, and the time of a query for every use of one name in the
# sqlite3 shell (the shell's own "Run Time: real", and the whole process). It measures;
# it exits 0 whatever the figures.
#
#   bench/sqlite.sh [-n RUNS] [-b VINTA] [-s SOURCE] [-q NAME]
#     -n RUNS    timed runs of each, the median is reported (default 5)
#     -b VINTA   the vinta binary (default build/vinta, built when missing)
#     -s SOURCE  the big source (default packages/odata/src/sharepoint.pp of the corpus,
#                3.7 MB of declarations and uses: the larger ones are tables of numbers)
#     -q NAME    the name queried (default the name the big source refers to most)
set -uo pipefail
export LC_ALL=C
# Default options from the environment would change every run measured.
export -n VINTA vinta

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs=5
vinta=""
source=""
name=""
while getopts "n:b:s:q:" flag; do
  case "$flag" in
    n) runs="$OPTARG" ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    s) source="$(realpath "$OPTARG")" ;;
    q) name="$OPTARG" ;;
    *) sed -n "11,16p" "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/setup.sh
source "$here/setup.sh"
command -v sqlite3 >/dev/null || { echo "bench: no sqlite3 shell (package sqlite3)" >&2; exit 2; }
[ -n "$source" ] || source="$fpc/packages/odata/src/sharepoint.pp"

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints the median wall time in ms of RUNS runs of the command given, after one to warm
# the caches; `clean` runs before each.
clean() { :; }
median_ms() {
  local list="" r t0 t1
  clean; "$@" </dev/null >/dev/null 2>&1
  for ((r = 0; r < runs; r++)); do
    clean
    t0=${EPOCHREALTIME/./}
    "$@" </dev/null >/dev/null 2>&1
    t1=${EPOCHREALTIME/./}
    list+=" $((t1 - t0))"
  done
  echo "$list" | median | awk '{ printf "%.1f ms\n", $1 / 1000 }'
}

# The size, the rows and the query times of the database $1; the name queried is $2.
report_database() {
  local db="$1" query real
  echo "  size: $(du -k "$db" | cut -f1) KB"
  echo "  rows: $(sqlite3 "$db" "SELECT (SELECT count(*) FROM files) || ' files, ' ||
    (SELECT count(*) FROM decls) || ' decls, ' || (SELECT count(*) FROM refs) || ' refs, ' ||
    (SELECT count(*) FROM diagnostics) || ' diagnostics'")"
  query="SELECT f.path, r.line, r.column, r.mark FROM refs AS r JOIN files AS f ON f.id = r.file WHERE r.name = '$2'"
  echo "  every use of $2: $(sqlite3 "$db" "SELECT count(*) FROM ($query)") rows"
  real=$(printf '.timer on\n%s;\n' "$query" | sqlite3 "$db" | sed -n 's/^Run Time: real \([0-9.]*\).*/\1/p' | tail -n 1)
  echo "  query, in the shell: $(awk -v s="$real" 'BEGIN { printf "%.1f ms", s * 1000 }')"
  echo "  query, the whole sqlite3 process: $(median_ms sqlite3 "$db" "$query")"
}

echo "bench: $source ($(du -k "$source" | cut -f1) KB), $runs runs each"
cd "$work" || exit 2
cp "$source" "$work/"
big="$work/$(basename "$source")"
stem="${big%.*}"
echo "listing: $(median_ms "$vinta" "$big" "$stem.vnl" -PASCAL:FPC -REPLACE:ON)"
echo "database: $(median_ms "$vinta" "$big" "$stem.db" -PASCAL:FPC -FORMAT:SQLITE -REPLACE:ON)"
if [ -z "$name" ]; then
  name=$(sqlite3 "$stem.db" "SELECT name FROM refs WHERE decl IS NULL GROUP BY name ORDER BY count(*) DESC LIMIT 1")
fi
report_database "$stem.db" "${name:-x}"

# Made-up facts of the tree's size, written through the library that vinta is built from.
if [ -f "$root/build/libvinta_core.a" ] &&
  g++ -std=c++20 -O2 -I"$root/src" "$here/sqlite_write.cc" "$root/build/libvinta_core.a" -lsqlite3 -lm \
    -o "$work/sqlite-write" 2>"$work/sqlite-write.log"; then
  "$work/sqlite-write" "$work/made.db"
  report_database "$work/made.db" "$(sqlite3 "$work/made.db" "SELECT name FROM refs LIMIT 1")"
  rm -f "$work/made.db"
else
  echo "made facts: bench/sqlite_write.cc did not build against $root/build/libvinta_core.a"
fi

# The project: the package's source root as the source, its outputs in a directory here.
project="$work/fpc.vinta"
"$vinta" "$fpc" "$project" -PASCAL:FPC -FORMAT:SQLITE -REPLACE:ON </dev/null >/dev/null 2>&1
if [ ! -f "$project/vinta.db" ]; then
  echo "project: no vinta.db from $fpc as the source (the run takes no directory)"
  exit 0
fi
clean() { rm -rf "$project"; }
echo "project, listings: $(median_ms "$vinta" "$fpc" "$project" -PASCAL:FPC -REPLACE:ON)"
echo "project, database: $(median_ms "$vinta" "$fpc" "$project" -PASCAL:FPC -FORMAT:SQLITE -REPLACE:ON)"
"$vinta" "$fpc" "$project" -PASCAL:FPC -FORMAT:SQLITE -REPLACE:ON </dev/null >/dev/null 2>&1
clean() { :; }
report_database "$project/vinta.db" "${name:-x}"
exit 0
