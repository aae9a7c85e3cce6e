#!/usr/bin/env bash
# Re-measures each speed trick whose gain a comment in src/ names by its case: for each case
# it runs vinta on the input the gain was measured on, in its dialect and form, and prints
# the case, the input, today's figure and the figure the claim quoted when it was made, so
# that a reader sees the two side by side. A gain was measured against code that is gone:
# the claim's figure stands beside today's for the order of size, not as a target. It
# measures; it exits 0 whatever the figures.
#
#   bench/cases.sh [-n RUNS] [-b VINTA] [-c NAME]
#     -n RUNS   timed runs of a case measured in time, the median is reported (default 11)
#     -b VINTA  the vinta binary (default build/vinta, built when missing)
#     -c NAME   that case alone
#
# Measures: instr, the instructions of the whole process (callgrind's "Collected"); ms, the
# median whole-process wall time of RUNS runs; tty-ms, the same with the Console on a
# terminal (through script); peak-mb, the peak resident memory, and faults, the page faults
# (both by GNU time).
set -uo pipefail
export LC_ALL=C

# name | input | options | measure | claimed | where in src/
# An input is a path in the Free Pascal sources or a generated one: empty.pas (no text),
# compiler-all.pas (compiler/*.pas, 236,000 lines), worst-case.pas (bench/worst-case.awk),
# byte-table.pas (bench/byte-table.awk, 60,000 lines of byte records),
# include-zh.pas (collation_zh_le.inc included on a line of its own), names-3m.pas (a
# statement of 3 million names), failed-includes-3m.pas (3 million includes of no file).
cases='
name-char-table|zh|-FORMAT:JSON|instr|its numbers 21 to 13 M|forms/form_base.cc
ref-copy-blocks|zh|-FORMAT:JSON|instr|647 M, its copies 47 to 21 M|forms/form_text.h
short-decimals|zh|-FORMAT:JSON|instr|589 to 581 M|forms/form_text.h
decimal-pairs-html|zh|-FORMAT:HTML|instr|653 M, pairs from a table 638 M (not kept)|forms/form_text.h
link-opening-block|zh|-FORMAT:HTML|instr|its lines 200 to 178 M|forms/html_form.cc
link-gap-blocks|zh|-FORMAT:HTML|instr|633 to 610 M|forms/html_form.cc
paint-inline|zh|-FORMAT:HTML|instr|782 M, its calls 76 M of it|forms/html_form.cc
plain-html-lines|zh|-FORMAT:HTML|instr|674 to 629 M|forms/html_form.cc
plain-html-lines-compiler|compiler|-FORMAT:HTML|instr|530 to 479 M|forms/html_form.cc
index-ref-blocks|zh|-FORMAT:HTML|instr|its index 185 to 135 M|forms/html_form.cc
include-line-ends|include-zh|-FORMAT:HTML -PASCAL:FPC|peak-mb|53 to 15 MB|forms/html_form.cc
ring-mask|zh|-FORMAT:HTML|instr|610 to 602 M|forms/html_form.h
diagnostics-spill|failed-includes|-FORMAT:HTML|peak-mb|570 MB held as strings|forms/html_form.h
index-digits|zh|-FORMAT:HTML|instr|698 to 653 M|forms/html_form.h
put-ref-inline|cp936|-FORMAT:JSON|instr|315 to 277 M|forms/json_form.cc
record-head-in-place|compiler|-FORMAT:JSON|instr|348 to 341 M|forms/json_form.cc
plain-json-lines|zh|-FORMAT:JSON|instr|653 to 597 M|forms/json_form.cc
line-fields-inline|zh|-FORMAT:JSON|instr|597 to 575 M|forms/json_form.cc
ref-record-one-piece|zh|-FORMAT:JSON|instr|783 to 678 M|forms/json_form.cc
spelling-block|zh|-FORMAT:JSON|instr|547 to 534 M|forms/json_form.cc
spelling-block-compiler|compiler|-FORMAT:JSON|instr|332 to 331 M|forms/json_form.cc
ref-opening-inline|zh|-FORMAT:JSON|instr|575 to 547 M|forms/slot_texts.h
spill-gathered|names-3m|-FORMAT:JSON|ms|8 times as long with a write a record|forms/spill_queue.cc
high-byte-words|zh|-FORMAT:JSON|instr|its test 29 to 8 M|forms/text_code.cc
plain-line-sse2|zh|-FORMAT:JSON|instr|its lines 26 to 10 M|forms/text_code.cc
plain-line-tail|cp936|-FORMAT:HTML|instr|333 to 331 M|forms/text_code.cc
plain-line-tail-compiler|compiler|-FORMAT:HTML|instr|464 to 460 M|forms/text_code.cc
name-table-untouched|empty||ms|1.38 to 1.11 ms|main/main_program.cc
name-table-untouched-unicodedata|unicodedata||ms|2.15 to 1.87 ms|main/main_program.cc
progress-flush|compiler||tty-ms|half as long again with a write a page|platform/console.h
one-piece-listing|empty||ms|1.55 to 1.28 ms|platform/listing_file.cc
listing-reserve|zh|-FORMAT:JSON|ms|writes of 112 MB 16.8 to 9.6 ms|platform/listing_file.cc
listing-reserve-256k|zh||ms|writes of 14 MB 1.9 to 1.1 ms|platform/listing_file.cc
number-words|zh||ms|5% less time, a quarter of the index|platform/number_field.h
listing-blocks-256k|zh||ms|3.4% less time (14.6 MB 2.1 to 1.45 ms)|platform/text_writer.h
short-blanks|zh||instr|2% of it was memset|platform/text_writer.h
line-texts|zh||ms|6% less time, a quarter of the index|report/line_texts.h
line-texts-worst|worst||ms|9% less time|report/line_texts.h
line-texts-compiler|compiler||ms|4% longer with the table (not kept)|report/line_texts.h
ref-groups|zh||instr|a sixth of the index|report/write_index.cc
index-prefetch|zh||ms|2.5% less time|report/write_index.cc
index-prefetch-compiler|compiler||ms|0.6% less time|report/write_index.cc
name-end-words|compiler||ms|3 to 10% less time|scan/object_pascal_scanner.cc
fpc-plain-names|zh|-PASCAL:FPC|instr|369 to 318 M|scan/object_pascal_scanner.cc
fpc-plain-numbers|zh|-PASCAL:FPC|instr|208.2 to 199.6 M|scan/object_pascal_scanner.cc
fpc-number-lists|zh|-PASCAL:FPC|instr|199.6 to 186.2 M|scan/object_pascal_scanner.cc
fpc-shape-test|sharepoint|-PASCAL:FPC|instr|168.1 M called, 159.2 M inlined|scan/object_pascal_scanner.cc
fpc-shape-replay|zh|-PASCAL:FPC|instr|283 to 208 M|scan/line_shape.h
fpc-shape-replay-ucadata|ucadata|-PASCAL:FPC|instr|138 to 99 M|scan/line_shape.h
fpc-shape-replay-table|table|-PASCAL:FPC|instr|119 to 72 M|scan/line_shape.h
fpc-shape-steps|zh|-PASCAL:FPC|instr|186.2 to 178.5 M|scan/line_shape.cc
fpc-index-in-room|zh|-PASCAL:FPC|instr|318 to 283 M|report/name_index.cc
line-replay|zh||ms|3% less time|scan/scanner.cc
line-replay-ja|ja||ms|12% less time|scan/scanner.cc
line-replay-ucadata|ucadata||ms|4% less time|scan/scanner.cc
line-replay-cp936|cp936||ms|10% less time|scan/scanner.cc
line-replay-compiler|compiler||instr|0.2% of it for the test|scan/scanner.cc
shape-replay|zh||instr|16% fewer|scan/scanner.cc
shape-replay-ucadata|ucadata||instr|18% fewer|scan/scanner.cc
shape-replay-ko|ko||instr|20% fewer|scan/scanner.cc
shape-rest|cp936||instr|7% of it for the records|scan/scanner.cc
class-switch|zh||instr|a 60th of it|scan/scanner.cc
long-lines-replayed|zh||instr|3% of it for every line|scan/scanner.cc
long-lines-replayed-compiler|compiler||ms|2% of it for short lines|scan/scanner.cc
number-lists|zh||instr|23% fewer, 10% less time|scan/scanner.cc
number-lists-compiler|compiler||instr|6% more inlined|scan/scanner.cc
role-letters|cp936|-PASCAL:FPC|instr|0.8 M fewer|symbols/name_role.cc
name-table-reserve|compiler|-PASCAL:FPC|ms|2 to 6% less time|symbols/name_table.cc
name-table-reserve-faults|compiler|-PASCAL:FPC|faults|13% fewer|symbols/name_table.cc
word-keys|compiler|-PASCAL:FPC|ms|20% less time|symbols/name_table.cc
key-first-word|compiler|-PASCAL:FPC|ms|a fifth of the lookups was the keys|symbols/name_table.cc
index-growth|compiler|-PASCAL:FPC|ms|1 to 7% less time|symbols/name_table.cc
index-growth-faults|compiler|-PASCAL:FPC|faults|a fifth fewer|symbols/name_table.cc
wide-line-test|zh|-PASCAL:FPC|instr|365 M, 1.2 M of it for the test|symbols/name_table.h
kept-refs|zh|-PASCAL:FPC|instr|its index 62 M, 6 M fewer|symbols/name_table.h
ref-blocks-huge|compiler|-PASCAL:FPC|ms|1 to 9% less time|symbols/name_table.h
ref-blocks-huge-faults|compiler|-PASCAL:FPC|faults|a third fewer|symbols/name_table.h
spelled-names|compiler|-PASCAL:FPC|ms|13% less time|symbols/name_table.h
spelled-lookup|zh||instr|2% fewer, 3% less time|symbols/symbol_table.h
short-number-lookup|zh||instr|its numbers 18% fewer, 2% less time|symbols/symbol_table.h
ref-prefetch|zh||ms|5% less time|symbols/symbol_table.h
ref-prefetch-compiler|compiler||ms|2.5% less time|symbols/symbol_table.h
ref-words|zh||ms|3.6% less time|symbols/symbol_types.h
ref-words-ucadata|ucadata||ms|2.2% less time|symbols/symbol_types.h
'

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs=11
vinta=""
only=""
while getopts "n:b:c:" flag; do
  case "$flag" in
    n) runs="$OPTARG" ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    c) only="$OPTARG" ;;
    *) echo "usage: bench/cases.sh [-n RUNS] [-b VINTA] [-c NAME]" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "cases: -n wants a positive count" >&2; exit 2; }
if [ -n "$only" ] && ! grep -q "^$only|" <<<"$cases"; then
  echo "cases: no case $only" >&2
  exit 2
fi

# shellcheck source=bench/setup.sh
source "$here/setup.sh"

listing="$work/listing.out"

# ---- the inputs ---------------------------------------------------------------------------

collations="$fpc/packages/rtl-unicode/src/collations"
declare -A corpus_input=([zh]="$collations/collation_zh_le.inc" [ja]="$collations/collation_ja_le.inc"
  [ko]="$collations/collation_ko_le.inc" [ucadata]="$fpc/packages/rtl-unicode/src/inc/ucadata_le.inc"
  [cp936]="$fpc/packages/rtl-unicode/src/inc/cp936.pas" [unicodedata]="$fpc/rtl/objpas/unicodedata.inc"
  [sharepoint]="$fpc/packages/odata/src/sharepoint.pp")
# Prints the path of input $1, generating it the first time.
input_path() {
  local path="$work/$1.pas"
  if [ -n "${corpus_input[$1]:-}" ]; then echo "${corpus_input[$1]}"; return; fi
  if [ ! -f "$path" ]; then
    case "$1" in
      empty) : > "$path" ;;
      compiler) cat "$fpc"/compiler/*.pas > "$path" ;;
      worst) awk -v names=1500 -v uses=200 -f "$here/worst-case.awk" > "$path" ;;
      table) awk -v lines=60000 -f "$here/byte-table.awk" > "$path" ;;
      include-zh) printf 'program P;\n{$I %s}\nbegin end.\n' "${corpus_input[zh]}" > "$path" ;;
      names-3m) { echo "begin"; yes "x y z a b c d e f g" | head -n 300000; echo "end."; } > "$path" ;;
      failed-includes) { echo "program P;"; yes '{$I nofile.inc}' | head -n 3000000; echo "begin end."; } > "$path" ;;
    esac
  fi
  echo "$path"
}
# The name an input is shown by.
input_label() {
  case "$1" in
    compiler) echo "compiler-all.pas" ;;
    worst) echo "worst-case.pas" ;;
    table) echo "byte-table.pas" ;;
    failed-includes) echo "failed-includes-3m.pas" ;;
    *) basename "$(input_path "$1")" ;;
  esac
}

# ---- the measures -------------------------------------------------------------------------

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs vinta on $1 with the options $2 once, its output to a fresh listing; `elapsed_us`
# takes its wall time.
elapsed_us=0
timed_run() {
  local t0 t1
  rm -f "$listing"
  t0=${EPOCHREALTIME/./}
  # shellcheck disable=SC2086
  "$vinta" "$1" "$listing" $2 </dev/null >/dev/null 2>&1
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
}
# The same with the Console on a terminal.
tty_run() {
  local t0 t1
  rm -f "$listing"
  t0=${EPOCHREALTIME/./}
  script -qec "'$vinta' '$1' '$listing' $2" /dev/null </dev/null >/dev/null 2>&1
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
}
# Prints the median in ms of RUNS runs of `$1 FILE OPTIONS`, after one to warm the caches.
median_ms() {
  local run="$1" list="" r
  "$run" "$2" "$3"
  for ((r = 0; r < runs; r++)); do "$run" "$2" "$3"; list+=" $elapsed_us"; done
  echo "$list" | median | awk '{ printf "%.2f ms\n", $1 / 1000 }'
}
# Prints today's figure of measure $1 of vinta on file $2 with the options $3.
measure() {
  local n
  rm -f "$listing"
  case "$1" in
    instr)
      if ! command -v valgrind >/dev/null; then echo "n/a"; return; fi
      # shellcheck disable=SC2086
      n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null -- "$vinta" "$2" "$listing" $3 \
        </dev/null 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | head -n 1)
      [ -n "$n" ] && awk -v n="$n" 'BEGIN { printf "%.1f M\n", n / 1e6 }' || echo "n/a" ;;
    ms) median_ms timed_run "$2" "$3" ;;
    tty-ms) if command -v script >/dev/null; then median_ms tty_run "$2" "$3"; else echo "n/a"; fi ;;
    peak-mb | faults)
      if [ ! -x /usr/bin/time ]; then echo "n/a"; return; fi
      # shellcheck disable=SC2086
      /usr/bin/time -f "%M %R" -o "$work/mem.txt" "$vinta" "$2" "$listing" $3 </dev/null >/dev/null 2>&1
      if [ "$1" = faults ]; then
        awk '{ v = $2 } END { print v }' "$work/mem.txt"
      else
        awk '{ v = $1 } END { printf "%.1f MB\n", v / 1024 }' "$work/mem.txt"
      fi ;;
  esac
  rm -f "$listing" "$work/mem.txt"
}

# ---- the cases ----------------------------------------------------------------------------

echo "VINTA cases: $vinta, built $(date -r "$vinta" '+%F %T');" \
     "repository at $(cd "$root" && git rev-parse --short HEAD 2>/dev/null || echo "?")"
echo "instr: callgrind's Collected; ms: median wall time of $runs runs; load average" \
     "$(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
echo
format="%-33s %-23s %-24s %-7s %11s  %-44s %s\n"
printf "$format" case input options measure today claimed "in src/"
# Cases on the same input, options and measure share one measurement.
declare -A measured
while IFS='|' read -r name input options kind claimed where; do
  [ -z "$name" ] && continue
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  key="$kind|$input|$options"
  if [ -z "${measured[$key]:-}" ]; then
    echo "cases: $name" >&2
    measured[$key]=$(measure "$kind" "$(input_path "$input")" "$options")
  fi
  printf "$format" "$name" "$(input_label "$input")" "${options:--}" "$kind" "${measured[$key]}" \
    "$claimed" "$where"
done <<<"$cases"
exit 0
