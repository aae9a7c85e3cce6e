#!/usr/bin/env bash
# Times vinta beside two references on the same Pascal sources: `cat -n` (numbering the
# lines and nothing else, the floor for a listing pass) and `ctags-universal -x` (a peer
# that scans the same code), each writing its output to a file as vinta writes its listing;
# `cat -n` with its output thrown away is timed too, for comparison. For each input it
# prints the median wall time of RUNS runs, MB/s, instructions and peak memory, the ratios
# vinta/cat-n and vinta/ctags, and PASS or MISS against the speed and memory targets. A
# run in the default TURBO dialect whose identifier table overflowed lists only part of the
# index: it is marked "overflow" instead of being scored. Every input is also listed in the
# FPC dialect (a complete index), and TURBO, FPC and DELPHI are timed as whole processes in
# alternating runs, with FPC and DELPHI held to at most 1.3x TURBO on the token-dense tables
# where TURBO keeps every name (two of the corpus and a generated table of byte records).
# The HTML and JSON forms of each run are timed beside `dd` writing as many bytes to a file
# in the same directory (target: at most 3x that) and beside the listing run; their peak
# memory is set beside the listing run's on those inputs and on generated ones that make a
# form wait (millions of blank lines, a comment over millions of lines, failed includes,
# names without an end). Where Chromium is installed, headless Chromium's first screenshot
# of the HTML page of the largest inputs is timed. It measures; it exits 0 whatever the
# figures.
#
#   bench/run.sh [-n RUNS] [-b VINTA] [-q] [-p]
#     -n RUNS   timed runs per tool and input, the median is reported (default 5)
#     -b VINTA  the vinta binary (default build/vinta, built when missing)
#     -q        quick: seven inputs, no whole-corpus pass
#     -p        also profile vinta on the compiler sources and on cp936.pas (perf record,
#               or callgrind_annotate where perf cannot sample)
set -uo pipefail
export LC_ALL=C

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
runs=5
vinta=""
quick=0
profile=0
while getopts "n:b:qp" flag; do
  case "$flag" in
    n) runs="$OPTARG" ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    q) quick=1 ;;
    p) profile=1 ;;
    *) echo "usage: bench/run.sh [-n RUNS] [-b VINTA] [-q] [-p]" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "bench: -n wants a positive count" >&2; exit 2; }

# shellcheck source=bench/setup.sh
source "$here/setup.sh"
command -v ctags-universal >/dev/null || { echo "bench: ctags-universal is missing" >&2; exit 2; }

listing="$work/listing.vnl"

# ---- how instructions and peak memory are measured -------------------------------------

counter="none"
if perf stat -x, -e instructions true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  counter="perf"
elif command -v valgrind >/dev/null; then
  counter="callgrind"
fi
meter="proc"
if [ -x /usr/bin/time ] && /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
  meter="gnu-time"
fi

# ---- the tools ----------------------------------------------------------------------------

# Sets `cmd` to the command line of tool $1 on file $2 and `out` to where its standard
# output goes. Every tool's output lands in a file in the same directory, as vinta's
# listing does: writing the result is part of the work. "cat -n >null" is the same
# numbering with its output thrown away, shown beside the others for comparison. The dd
# runs write as many bytes as the form of the same input wrote (form_bytes), the floor for
# writing a file of that size on that disk.
tool_command() {
  out="$work/tool.out"
  case "$1" in
    vinta) cmd=("$vinta" "$2" "$listing"); out=/dev/null ;;
    fpc) cmd=("$vinta" "$2" "$listing" -PASCAL:FPC); out=/dev/null ;;
    cat) cmd=(cat -n "$2") ;;
    # ctags maps only .p and .pas to Pascal; without .pp and .inc it would skip those files
    # unread.
    ctags) cmd=(ctags-universal -x --languages=Pascal --map-Pascal=+.pp --map-Pascal=+.inc "$2") ;;
    catnull) cmd=(cat -n "$2"); out=/dev/null ;;
    html) cmd=("$vinta" "$2" "$work/form.html" -FORMAT:HTML); out=/dev/null ;;
    json) cmd=("$vinta" "$2" "$work/form.jsonl" -FORMAT:JSON); out=/dev/null ;;
    ddhtml | ddjson)
      cmd=(dd if=/dev/zero of="$work/dd.out" bs=1M count="${form_bytes[$(basename "$2"),${1#dd}]}"
        iflag=count_bytes status=none)
      out=/dev/null ;;
  esac
}
# Removes what the last run wrote, so that every run writes afresh.
clear_outputs() { rm -f "$listing" "$work/tool.out" "$work/form.html" "$work/form.jsonl" "$work/dd.out"; }
# `tools` are timed, counted and measured for memory, on each input and over the corpus;
# `timed_tools` are timed on each input in turn, RUNS rounds; `table_tools` fill its table.
tools=(vinta fpc cat ctags html json)
timed_tools=(vinta fpc cat ctags catnull html ddhtml json ddjson)
table_tools=(vinta fpc cat ctags catnull html json)
declare -A tool_name=([vinta]="vinta" [fpc]="vinta FPC" [cat]="cat -n" [ctags]="ctags"
  [catnull]="cat -n >null" [html]="vinta HTML" [json]="vinta JSON" [ddhtml]="dd HTML size"
  [ddjson]="dd JSON size")
# What vinta's Console says when the identifier table drops a name.
overflow_warning="***** warning: hash table overflow at line: "

# Runs tool $1 on $2 once; `elapsed_us` takes its wall time, `status` its exit code.
# The listing is removed after the clock stops, so every run writes a fresh one.
elapsed_us=0
status=0
timed_run() {
  local t0 t1
  tool_command "$1" "$2"
  t0=${EPOCHREALTIME/./}
  "${cmd[@]}" </dev/null >"$out" 2>&1
  status=$?
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
  clear_outputs
  return 0
}

# Runs `$1 NAME FILE` once for each NAME of $4... to warm the caches, then RUNS rounds of
# them all in turn, and stores the median wall time of each NAME on file $2 in the array
# named $3, under "LABEL,NAME": taken in turn, all of them see the same machine.
medians_in_turn() {
  local run="$1" file="$2" name r
  local -n into="$3"
  shift 3
  local -A list=()
  for name in "$@"; do "$run" "$name" "$file"; list[$name]=""; done
  for ((r = 0; r < runs; r++)); do
    for name in "$@"; do
      "$run" "$name" "$file"
      list[$name]+=" $elapsed_us"
    done
  done
  for name in "$@"; do into[$(basename "$file"),$name]=$(echo "${list[$name]}" | median); done
}

# Prints the instructions that tool $1 executes on $2, or "-".
count_instructions() {
  local n="-"
  tool_command "$1" "$2"
  case "$counter" in
    perf)
      perf stat -x, -e instructions -o "$work/perf.txt" -- "${cmd[@]}" </dev/null >"$out" 2>&1
      n=$(awk -F, '/instructions/ && $1 ~ /^[0-9]+$/ { print $1; exit }' "$work/perf.txt") ;;
    callgrind)
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --log-file="$work/valgrind.log" -- "${cmd[@]}" </dev/null >"$out" 2>&1
      n=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind.log" | head -n 1) ;;
  esac
  clear_outputs
  rm -f "$work/perf.txt" "$work/callgrind.out" "$work/valgrind.log"
  echo "${n:--}"
}

# Prints the peak resident memory in KB of tool $1 on $2.
peak_memory() {
  tool_command "$1" "$2"
  if [ "$meter" = gnu-time ]; then
    /usr/bin/time -f %M -o "$work/mem.txt" "${cmd[@]}" </dev/null >"$out" 2>&1
    tail -n 1 "$work/mem.txt"
  else
    # VmHWM polled until the process ends: a lower bound for very short runs.
    local pid peak=0 key value unit
    "${cmd[@]}" </dev/null >"$out" 2>&1 &
    pid=$!
    while [ -r "/proc/$pid/status" ]; do
      while read -r key value unit; do
        [ "$key" = "VmHWM:" ] && [ "$value" -gt "$peak" ] && peak=$value
      done < "/proc/$pid/status" 2>/dev/null
    done
    wait "$pid"
    echo "$peak"
  fi
  clear_outputs
  rm -f "$work/mem.txt"
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-";
  else printf "%.2f\n", a / b }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { if (v == "-") print "n/a";
  else print (v + 0 <= limit + 0 ? "PASS" : "MISS") }'; }

# ---- inputs -------------------------------------------------------------------------------

echo "bench: making the inputs" >&2
cat "$fpc"/compiler/*.pas > "$work/compiler-all.pas"
awk -v names=1500 -v uses=200 -f "$here/worst-case.awk" > "$work/worst-case.pas"
awk -v lines=60000 -f "$here/byte-table.awk" > "$work/byte-table.pas"

inputs=("$fpc/packages/rtl-unicode/src/inc/cp936.pas")
[ "$quick" -eq 1 ] || inputs+=("$fpc/packages/rtl-unicode/src/inc/cp949.pas")
inputs+=("$fpc/packages/odata/src/sharepoint.pp")
[ "$quick" -eq 1 ] || inputs+=("$fpc/packages/fcl-passrc/src/pasresolver.pp")
# The most token-dense sources of the corpus (tokens per byte, of those above 64 KB; of
# the byte-order twins _le and _be one each): tables of numbers and short names.
inputs+=("$fpc/packages/rtl-unicode/src/collations/collation_zh_le.inc")
inputs+=("$fpc/packages/rtl-unicode/src/inc/ucadata_le.inc")
[ "$quick" -eq 1 ] || inputs+=("$fpc/rtl/objpas/unicodedata.inc"
  "$fpc/packages/rtl-unicode/src/collations/collation_ko_le.inc"
  "$fpc/packages/rtl-unicode/src/collations/collation_ja_le.inc")
inputs+=("$work/byte-table.pas" "$work/compiler-all.pas" "$work/worst-case.pas")
ordinary="compiler-all.pas"
worst="worst-case.pas"
# The inputs of at least 2 MB where TURBO keeps every name: FPC and DELPHI are held to
# 1.3x TURBO there.
declare -A dialect_target=([collation_zh_le.inc]=1 [ucadata_le.inc]=1 [byte-table.pas]=1)
dialects=(TURBO FPC DELPHI)

declare -A bytes median_us instr peak form_bytes overflow
labels=()
for file in "${inputs[@]}"; do
  label="$(basename "$file")"
  labels+=("$label")
  bytes[$label]=$(stat -c %s "$file")
  echo "bench: $label" >&2
  for form in html json; do
    tool_command "$form" "$file"
    "${cmd[@]}" </dev/null >/dev/null 2>&1 || echo "bench: ${tool_name[$form]} failed on $label" >&2
    form_bytes[$label,$form]=$(stat -c %s "${cmd[2]}" 2>/dev/null || echo 0)
    clear_outputs
  done
  for tool in fpc vinta; do
    tool_command "$tool" "$file"
    "${cmd[@]}" </dev/null >"$work/console.txt" 2>&1
    [ $? -eq 0 ] && [ -s "$listing" ] || echo "bench: ${tool_name[$tool]} failed on $label" >&2
    clear_outputs
  done
  # The line where TURBO's table overflowed, from the Console of its run (the last above),
  # or empty.
  overflow[$label]=$(grep -F "$overflow_warning" "$work/console.txt" | head -n 1 | tr -dc '0-9')
  rm -f "$work/console.txt"
  medians_in_turn timed_run "$file" median_us "${timed_tools[@]}"
  for tool in "${tools[@]}"; do
    instr[$label,$tool]=$(count_instructions "$tool" "$file")
    peak[$label,$tool]=$(peak_memory "$tool" "$file")
  done
  instr[$label,catnull]=${instr[$label,cat]}
  peak[$label,catnull]=${peak[$label,cat]}
done

# ---- the dialects, whole processes in alternating runs ------------------------------------

# TURBO, FPC and DELPHI on each input, taken in turn RUNS times; the median of each is its
# whole-process wall time.
declare -A dialect_us
dialect_run() {  # $1 dialect, $2 file; sets elapsed_us
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$vinta" "$2" "$listing" -PASCAL:"$1" </dev/null >/dev/null 2>&1
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
  rm -f "$listing"
}
echo "bench: the dialects in turn" >&2
for file in "${inputs[@]}"; do medians_in_turn dialect_run "$file" dialect_us "${dialects[@]}"; done

# ---- the whole corpus, one file per run ---------------------------------------------------

corpus_files=0
if [ "$quick" -eq 0 ]; then
  dpkg -L fpc-source-3.2.2 | grep -E '\.(pas|pp)$' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done | sort > "$work/corpus.txt"
  corpus_files=$(wc -l < "$work/corpus.txt")
  declare -A corpus_us=([vinta]=0 [fpc]=0 [cat]=0 [ctags]=0 [html]=0 [json]=0)
  corpus_bytes=0
  corpus_failed=0
  done_files=0
  while read -r f; do
    corpus_bytes=$((corpus_bytes + $(stat -c %s "$f")))
    for tool in "${tools[@]}"; do
      timed_run "$tool" "$f"
      corpus_us[$tool]=$((corpus_us[$tool] + elapsed_us))
      [ "$tool" = vinta ] && [ "$status" -ne 0 ] && corpus_failed=$((corpus_failed + 1))
    done
    done_files=$((done_files + 1))
    [ $((done_files % 500)) -eq 0 ] && echo "bench: corpus $done_files/$corpus_files" >&2
  done < "$work/corpus.txt"
fi

# ---- a crowded directory --------------------------------------------------------------------

# The same source listed beside 100,000 other entries and in a directory of its own: once
# as a new listing (its directory is read once, to find the listing in another case) and
# once replacing the listing of the run before (every name stands as spelled: no directory
# is read). Includes are off, so that only the listing's and the source's names count.
crowd_entries=100000
echo "bench: a directory of $crowd_entries entries" >&2
mkdir -p "$work/lone" "$work/crowded"
(cd "$work/crowded" && seq -f 'entry%06g.pas' 1 "$crowd_entries" | xargs touch)
head -n 3000 "$work/compiler-all.pas" > "$work/lone/prog.pas"
cp "$work/lone/prog.pas" "$work/crowded/prog.pas"
declare -A crowd_us
crowd_run() {  # $1 directory, $2 "new" or "replace"; sets elapsed_us
  local t0 t1
  if [ "$2" = new ]; then rm -f "$1/prog.vnl"; else [ -f "$1/prog.vnl" ] || (cd "$1" && "$vinta" prog.pas -INCLUDE:OFF </dev/null >/dev/null 2>&1); fi
  t0=${EPOCHREALTIME/./}
  (cd "$1" && echo y | "$vinta" prog.pas -INCLUDE:OFF >/dev/null 2>&1)
  t1=${EPOCHREALTIME/./}
  elapsed_us=$((t1 - t0))
}
for place in lone crowded; do
  for kind in new replace; do
    crowd_run "$work/$place" "$kind"   # warm the caches
    list=""
    for ((r = 0; r < runs; r++)); do crowd_run "$work/$place" "$kind"; list+=" $elapsed_us"; done
    crowd_us[$place,$kind]=$(echo "$list" | median)
  done
done
rm -rf "$work/lone" "$work/crowded"

# ---- report -------------------------------------------------------------------------------

mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1e6 }'; }
ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
mbps() { awk -v b="$1" -v u="$2" 'BEGIN { printf "%.1f", (u > 0 ? b / u : 0) }'; }
mega() { awk -v n="$1" 'BEGIN { if (n == "-") print "-"; else printf "%.1f", n / 1e6 }'; }

echo
echo "VINTA benchmark: $vinta, built $(date -r "$vinta" '+%F %T');" \
     "repository at $(cd "$root" && git rev-parse --short HEAD 2>/dev/null || echo "?")"
echo "median of $runs runs, wall clock from EPOCHREALTIME; instructions by $counter;" \
     "peak memory by $meter (KB, max resident)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
echo "ctags: ctags-universal -x --languages=Pascal --map-Pascal=+.pp --map-Pascal=+.inc FILE >OUT;" \
     "cat: cat -n FILE >OUT; vinta: vinta FILE LISTING; OUT and LISTING fresh files in one directory each run;" \
     "cat -n >null: cat -n FILE >/dev/null, for comparison; vinta FPC: vinta FILE LISTING -PASCAL:FPC"
echo
printf "%-20s %7s  %-12s %9s %8s %10s %9s\n" input MB tool "median ms" "MB/s" "Minstr" "peak KB"
for label in "${labels[@]}"; do
  first=1
  for tool in "${table_tools[@]}"; do
    if [ $first -eq 1 ]; then
      printf "%-20s %7s  " "$label" "$(mb "${bytes[$label]}")"
    else
      printf "%-20s %7s  " "" ""
    fi
    first=0
    printf "%-12s %9s %8s %10s %9s\n" "${tool_name[$tool]}" \
      "$(ms "${median_us[$label,$tool]}")" "$(mbps "${bytes[$label]}" "${median_us[$label,$tool]}")" \
      "$(mega "${instr[$label,$tool]}")" "${peak[$label,$tool]}"
  done
done

# Prints the verdict of TURBO's ratio $2 for input $1 against the limit $3: "overflow" where
# its table dropped names (the index is partial, the run not comparable), "-" on the worst
# case (made to overflow), else PASS or MISS.
turbo_verdict() {
  if [ -n "${overflow[$1]}" ]; then echo overflow
  elif [ "$1" = "$worst" ]; then echo "-"
  else verdict "$2" "$3"; fi
}

echo
printf "%-20s %11s %11s %11s %12s %12s %10s %10s %8s %8s\n" input "time v/cat" "time v/ctg" "v/cat>null" \
  "instr v/cat" "instr v/ctg" "target" "target" "FPC/cat" "FPC/ctg"
printf "%-20s %11s %11s %11s %12s %12s %10s %10s\n" "" "" "" "" "" "" "<=3x cat" "<=0.5 ctg"
declare -A time_vs_cat time_vs_ctags
for label in "${labels[@]}"; do
  time_vs_cat[$label]=$(ratio "${median_us[$label,vinta]}" "${median_us[$label,cat]}")
  time_vs_ctags[$label]=$(ratio "${median_us[$label,vinta]}" "${median_us[$label,ctags]}")
  printf "%-20s %11s %11s %11s %12s %12s %10s %10s %8s %8s\n" "$label" \
    "${time_vs_cat[$label]}" "${time_vs_ctags[$label]}" \
    "$(ratio "${median_us[$label,vinta]}" "${median_us[$label,catnull]}")" \
    "$(ratio "${instr[$label,vinta]}" "${instr[$label,cat]}")" \
    "$(ratio "${instr[$label,vinta]}" "${instr[$label,ctags]}")" \
    "$(turbo_verdict "$label" "${time_vs_cat[$label]}" 3)" \
    "$(turbo_verdict "$label" "${time_vs_ctags[$label]}" 0.5)" \
    "$(ratio "${median_us[$label,fpc]}" "${median_us[$label,cat]}")" \
    "$(ratio "${median_us[$label,fpc]}" "${median_us[$label,ctags]}")"
done
echo "overflow: TURBO's table dropped names (Console: \"${overflow_warning% }\"), not scored;" \
     "FPC's ratios, a complete index, for information"

echo
echo "the dialects: whole-process wall time, TURBO, FPC and DELPHI taken in turn, median of $runs"
echo "runs (ms); target where TURBO keeps every name on the tables marked *: FPC and DELPHI"
echo "at most 1.3x TURBO"
printf "  %-21s %9s %9s %9s %7s %7s %-18s %8s %8s\n" input TURBO FPC DELPHI "FPC/T" "DEL/T" \
  "TURBO's table" "FPC" "DELPHI"
declare -A dialect_ratio dialect_verdict
for label in "${labels[@]}"; do
  for dialect in FPC DELPHI; do
    dialect_ratio[$label,$dialect]=$(ratio "${dialect_us[$label,$dialect]}" "${dialect_us[$label,TURBO]}")
    dialect_verdict[$label,$dialect]="-"
    if [ -n "${dialect_target[$label]:-}" ]; then
      dialect_verdict[$label,$dialect]=$(turbo_verdict "$label" "${dialect_ratio[$label,$dialect]}" 1.3)
    fi
  done
  table="every name"
  [ -n "${overflow[$label]}" ] && table="overflow, l.${overflow[$label]}"
  printf "  %-21s %9s %9s %9s %7s %7s %-18s %8s %8s\n" "$label${dialect_target[$label]:+ *}" \
    "$(ms "${dialect_us[$label,TURBO]}")" "$(ms "${dialect_us[$label,FPC]}")" \
    "$(ms "${dialect_us[$label,DELPHI]}")" "${dialect_ratio[$label,FPC]}" \
    "${dialect_ratio[$label,DELPHI]}" "$table" "${dialect_verdict[$label,FPC]}" \
    "${dialect_verdict[$label,DELPHI]}"
done

if [ "$quick" -eq 0 ]; then
  echo
  echo "whole corpus: $corpus_files files, $(mb "$corpus_bytes") MB, each run once" \
       "(vinta exited non-zero on $corpus_failed)"
  printf "  %-10s %10s %8s\n" tool "total s" "MB/s"
  for tool in "${tools[@]}"; do
    printf "  %-10s %10s %8s\n" "${tool_name[$tool]}" \
      "$(awk -v u="${corpus_us[$tool]}" 'BEGIN { printf "%.2f", u / 1e6 }')" \
      "$(mbps "$corpus_bytes" "${corpus_us[$tool]}")"
  done
  echo "  vinta/cat -n $(ratio "${corpus_us[vinta]}" "${corpus_us[cat]}")," \
       "vinta/ctags $(ratio "${corpus_us[vinta]}" "${corpus_us[ctags]}")," \
       "FPC/TURBO $(ratio "${corpus_us[fpc]}" "${corpus_us[vinta]}")"
fi

echo
echo "the forms (vinta FILE OUT -FORMAT:HTML or JSON) beside dd writing as many bytes to a file"
echo "in the same directory (dd if=/dev/zero of=FILE bs=1M count=BYTES iflag=count_bytes), median"
echo "ms; target: at most 3x dd, the same memory bound; the ratio to the listing run and the"
echo "memory over the listing's for information"
printf "  %-20s %8s %8s %8s %6s %6s %8s %8s %8s %6s %6s %6s %6s\n" input "HTML MB" "HTML ms" \
  "dd ms" "H/dd" "H/lst" "JSON MB" "JSON ms" "dd ms" "J/dd" "J/lst" "mem H" "mem J"
for label in "${labels[@]}"; do
  printf "  %-20s" "$label"
  for form in html json; do
    printf " %8s %8s %8s %6s %6s" "$(mb "${form_bytes[$label,$form]}")" \
      "$(ms "${median_us[$label,$form]}")" "$(ms "${median_us[$label,dd$form]}")" \
      "$(ratio "${median_us[$label,$form]}" "${median_us[$label,dd$form]}")" \
      "$(ratio "${median_us[$label,$form]}" "${median_us[$label,vinta]}")"
  done
  printf " %6s %6s\n" "$(ratio "${peak[$label,html]}" "${peak[$label,vinta]}")" \
    "$(ratio "${peak[$label,json]}" "${peak[$label,vinta]}")"
done
for label in "${labels[@]}"; do
  for form in html json; do
    over_dd=$(ratio "${median_us[$label,$form]}" "${median_us[$label,dd$form]}")
    echo "  $label ${tool_name[$form]}: ${over_dd}x dd of its $(mb "${form_bytes[$label,$form]}") MB" \
         "(<= 3) $(verdict "$over_dd" 3)," \
         "$(ratio "${median_us[$label,$form]}" "${median_us[$label,vinta]}")x the listing run"
  done
done
if [ "$quick" -eq 0 ]; then
  echo "  whole corpus: HTML $(ratio "${corpus_us[html]}" "${corpus_us[vinta]}")x," \
       "JSON $(ratio "${corpus_us[json]}" "${corpus_us[vinta]}")x the listing runs"
fi

# ---- the memory of the forms on sources that make them wait --------------------------------

# Peak memory of the HTML and JSON runs beside the listing run's, on generated sources whose
# tokens stand far apart and on the corpus inputs above. The bound: a form's peak at most
# twice the listing run's and 4 MB more.
echo "bench: the memory of the forms" >&2
yes '' | head -n 2000000 > "$work/blank-lines.pas"
{ echo "program P; {"; yes x | head -n 2000000; echo "} begin end."; } > "$work/long-comment.pas"
yes '{$IFDEF X}' | head -n 3000000 > "$work/ifdef-lines.pas"
{ echo "begin"; yes "x y z a b c d e f g" | head -n 300000; echo "end."; } > "$work/names-no-end.pas"
{ echo "program P; var"; yes "x, y, z, a, b," | head -n 300000; echo "z: Integer; begin end."; } > "$work/one-var-list.pas"
memory_inputs=("$work/blank-lines.pas:TURBO" "$work/blank-lines.pas:FPC" "$work/long-comment.pas:TURBO"
  "$work/long-comment.pas:FPC" "$work/ifdef-lines.pas:TURBO" "$work/names-no-end.pas:TURBO"
  "$work/names-no-end.pas:FPC" "$work/ifdef-lines.pas:FPC" "$work/one-var-list.pas:FPC")
# Prints the peak resident memory in KB of vinta on $1 in dialect $2 with the options $3...
dialect_peak() {
  local file="$1" dialect="$2"
  shift 2
  if [ "$meter" = gnu-time ]; then
    /usr/bin/time -f %M -o "$work/mem.txt" "$vinta" "$file" "$work/form.out" -PASCAL:"$dialect" "$@" \
      </dev/null >/dev/null 2>&1
    tail -n 1 "$work/mem.txt"
  else
    echo "-"
  fi
  rm -f "$work/form.out" "$work/mem.txt"
}
bound_verdict() {  # $1 form peak, $2 listing peak
  awk -v f="$1" -v l="$2" 'BEGIN { if (f == "-" || l == "-") print "n/a";
    else print (f + 0 <= 2 * l + 4096 ? "PASS" : "MISS") }'
}
declare -A memory_peak
for entry in "${memory_inputs[@]}"; do
  file="${entry%:*}"
  dialect="${entry##*:}"
  for form in LISTING HTML JSON; do
    memory_peak[$entry,$form]=$(dialect_peak "$file" "$dialect" -FORMAT:$form)
  done
done
echo
echo "the memory of the forms (peak KB by $meter) beside the listing run; bound: at most 2x the"
echo "listing's + 4096 KB"
printf "  %-20s %-7s %10s %10s %10s %8s %8s\n" input dialect listing HTML JSON "HTML" "JSON"
for entry in "${memory_inputs[@]}"; do
  listing_kb=${memory_peak[$entry,LISTING]}
  printf "  %-20s %-7s %10s %10s %10s %8s %8s\n" "$(basename "${entry%:*}")" "${entry##*:}" "$listing_kb" \
    "${memory_peak[$entry,HTML]}" "${memory_peak[$entry,JSON]}" \
    "$(bound_verdict "${memory_peak[$entry,HTML]}" "$listing_kb")" \
    "$(bound_verdict "${memory_peak[$entry,JSON]}" "$listing_kb")"
done
for label in "${labels[@]}"; do
  printf "  %-20s %-7s %10s %10s %10s %8s %8s\n" "$label" TURBO "${peak[$label,vinta]}" "${peak[$label,html]}" \
    "${peak[$label,json]}" "$(bound_verdict "${peak[$label,html]}" "${peak[$label,vinta]}")" \
    "$(bound_verdict "${peak[$label,json]}" "${peak[$label,vinta]}")"
done
rm -f "$work/blank-lines.pas" "$work/long-comment.pas" "$work/ifdef-lines.pas" "$work/names-no-end.pas"

# ---- the HTML page in a browser -----------------------------------------------------------

# Headless Chromium opens the page from disk and takes its first screenshot; the same on an
# empty page is the browser's own start, shown beside it.
browser=""
for candidate in /usr/bin/chromium /usr/bin/chromium-headless-shell; do
  [ -x "$candidate" ] && browser="$candidate" && break
done
shoot() {
  local profile t0 t1
  profile=$(mktemp -d "$work/profile.XXXXXX")
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  t0=${EPOCHREALTIME/./}
  timeout 300 "$browser" --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "${sandbox[@]}" --window-size=1280,1000 \
    --screenshot="$work/shot.png" "file://$1" </dev/null >/dev/null 2>&1
  t1=${EPOCHREALTIME/./}
  rm -rf "$profile" "$work/shot.png"
  elapsed_us=$((t1 - t0))
}
echo
if [ -z "$browser" ]; then
  echo "chromium: not installed (bash scripts/install-deps.sh browser), the page load is not timed"
else
  echo "<!DOCTYPE html><title>empty</title>" > "$work/empty.html"
  shots=$(( runs < 3 ? runs : 3 ))
  start_samples=""
  for ((r = 0; r < shots; r++)); do shoot "$work/empty.html"; start_samples+=" $elapsed_us"; done
  echo "chromium ($browser): first screenshot, median of $shots; browser start on an empty page:" \
       "$(ms "$(echo "$start_samples" | median)") ms"
  pages=("$work/compiler-all.pas")
  [ "$quick" -eq 1 ] || pages+=("$fpc/packages/fcl-passrc/src/pasresolver.pp")
  for file in "${pages[@]}"; do
    "$vinta" "$file" "$work/page.html" -FORMAT:HTML </dev/null >/dev/null 2>&1
    samples_shot=""
    for ((r = 0; r < shots; r++)); do shoot "$work/page.html"; samples_shot+=" $elapsed_us"; done
    echo "  $(basename "$file") as HTML ($(mb "$(stat -c %s "$work/page.html")") MB):" \
         "$(ms "$(echo "$samples_shot" | median)") ms to the first screenshot"
    rm -f "$work/page.html"
  done
fi


echo
echo "a directory of $crowd_entries entries beside the source and its listing" \
     "(3,000 source lines, -INCLUDE:OFF; median ms):"
printf "  %-34s %10s %10s %8s\n" "" "alone" "crowded" "ratio"
for kind in new replace; do
  case "$kind" in new) what="new listing (its directory read)" ;; *) what="listing replaced (no read)" ;; esac
  printf "  %-34s %10s %10s %8s\n" "$what" "$(ms "${crowd_us[lone,$kind]}")" \
    "$(ms "${crowd_us[crowded,$kind]}")" "$(ratio "${crowd_us[crowded,$kind]}" "${crowd_us[lone,$kind]}")"
done

# Cost per MB of vinta on the worst case over its cost per MB on input $1, by time and by
# instructions.
per_mb_ratio() {
  local wt ot wi oi
  wt=$(awk -v u="${median_us[$worst,vinta]}" -v b="${bytes[$worst]}" 'BEGIN { print u / b }')
  ot=$(awk -v u="${median_us[$1,vinta]}" -v b="${bytes[$1]}" 'BEGIN { print u / b }')
  wi=$(awk -v n="${instr[$worst,vinta]}" -v b="${bytes[$worst]}" \
    'BEGIN { print (n == "-" ? "-" : n / b) }')
  oi=$(awk -v n="${instr[$1,vinta]}" -v b="${bytes[$1]}" \
    'BEGIN { print (n == "-" ? "-" : n / b) }')
  echo "$(ratio "$wt" "$ot") $(ratio "$wi" "$oi")"
}

echo
echo "worst case ($worst: 1,500 names A0001..A1500, each used 200 times) per MB, over:"
for label in "${labels[@]}"; do
  [ "$label" = "$worst" ] && continue
  read -r by_time by_instr <<< "$(per_mb_ratio "$label")"
  printf "  %-20s time %6s  instructions %6s\n" "$label" "$by_time" "$by_instr"
done

echo
echo "targets"
for label in "${labels[@]}"; do
  [ "$label" = "$worst" ] && continue
  fpc_scores="FPC $(ratio "${median_us[$label,fpc]}" "${median_us[$label,cat]}")x cat -n,"
  fpc_scores+=" $(ratio "${median_us[$label,fpc]}" "${median_us[$label,ctags]}")x ctags"
  if [ -n "${overflow[$label]}" ]; then
    echo "  $label: TURBO's table overflowed at line ${overflow[$label]}, not scored" \
         "($fpc_scores, a complete index)"
    continue
  fi
  echo "  $label: vinta $(ratio "${median_us[$label,vinta]}" "${median_us[$label,cat]}")x cat -n" \
       "(<= 3) $(verdict "${time_vs_cat[$label]}" 3)," \
       "$(ratio "${median_us[$label,vinta]}" "${median_us[$label,ctags]}")x ctags" \
       "(<= 0.5) $(verdict "${time_vs_ctags[$label]}" 0.5)," \
       "aim 2x cat -n $(verdict "${time_vs_cat[$label]}" 2); $fpc_scores"
done
for label in "${labels[@]}"; do
  [ -n "${dialect_target[$label]:-}" ] || continue
  echo "  $label in turn: FPC ${dialect_ratio[$label,FPC]}x TURBO (<= 1.3)" \
       "${dialect_verdict[$label,FPC]}, DELPHI ${dialect_ratio[$label,DELPHI]}x TURBO (<= 1.3)" \
       "${dialect_verdict[$label,DELPHI]}"
done
read -r by_time by_instr <<< "$(per_mb_ratio "$ordinary")"
echo "  worst case per MB over the ordinary source $ordinary: time ${by_time}x" \
     "$(verdict "$by_time" 2), instructions ${by_instr}x $(verdict "$by_instr" 2) (<= 2)"
echo "  peak memory on $ordinary: ${peak[$ordinary,vinta]} KB" \
     "$(verdict "${peak[$ordinary,vinta]}" 65535) (< 65536 KB)"
fpc_ratio=${dialect_ratio[$ordinary,FPC]}
echo "  FPC on compiler-all.pas: ${fpc_ratio}x TURBO $(verdict "$fpc_ratio" 1.5) (<= 1.5)"
crowd_ratio=$(ratio "${crowd_us[crowded,replace]}" "${crowd_us[lone,replace]}")
echo "  a listing replaced beside $crowd_entries entries: ${crowd_ratio}x the lone directory" \
     "$(verdict "$crowd_ratio" 1.5) (<= 1.5)"

# ---- profile ------------------------------------------------------------------------------

if [ "$profile" -eq 1 ]; then
  for file in "$work/compiler-all.pas" "$fpc/packages/rtl-unicode/src/inc/cp936.pas"; do
    echo
    echo "profile of vinta on $(basename "$file")"
    tool_command vinta "$file"
    if perf record -e cpu-clock -F 10000 -o "$work/perf.data" -- "${cmd[@]}" \
         </dev/null >/dev/null 2>"$work/perf.log"; then
      echo "  share of the samples (perf record -e cpu-clock), self:"
      perf report -i "$work/perf.data" --no-children --sort symbol --stdio 2>/dev/null |
        awk '/^ +[0-9.]+%/ { printf "  %8s  %s\n", $1, $3 }' | head -n 15
    fi
    rm -f "$listing"
    if command -v callgrind_annotate >/dev/null && command -v valgrind >/dev/null; then
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --log-file="$work/valgrind.log" -- "${cmd[@]}" </dev/null >/dev/null 2>&1
      echo "  share of the instructions (callgrind), self and with callees:"
      for inclusive in no yes; do
        callgrind_annotate --inclusive="$inclusive" "$work/callgrind.out" 2>/dev/null |
          sed -n '/file:function/,$p' | awk -v tag="$inclusive" '
            match($0, /\( *[0-9.]+%\)/) {
              share = substr($0, RSTART + 1, RLENGTH - 2); gsub(/ /, "", share)
              f = substr($0, RSTART + RLENGTH); sub(/^ +[^:]*:/, "", f); sub(/[( ].*$/, "", f)
              if (f !~ /^(main|__libc_start|0x|vinta::RunProgram$)/ && f != "")
                printf "  %-4s %7s  %s\n", (tag == "no" ? "self" : "all"), share, f }' |
          head -n 12
      done
    fi
    rm -f "$listing" "$work/perf.data" "$work/perf.log" "$work/callgrind.out"
  done
fi
exit 0
