#!/usr/bin/env bash
# Runs vinta over the Free Pascal sources (Debian package fpc-source-3.2.2), each file from
# its own directory so that its includes resolve, in the given dialects. A run fails on a
# crash, a sanitizer report, a hang, an exit code other than 0, a missing listing or a listing
# without its index and statistics. Prints a summary; exits 1 when any run failed. Installs
# the package when it is missing, unless -o is given (as the corpus test of CTest does).
#
#   scripts/corpus-sweep.sh [-o] [-b VINTA] [-d "TURBO PASCAL86 ..."] [-n SAMPLE] [-e "pas pp inc"]
# VINTA_SWEEP_LIMIT sets the seconds a run may take before it counts as a hang (120).
set -euo pipefail

vinta="$(cd "$(dirname "$0")/.." && pwd)/build/vinta"
dialects="TURBO"
sample=0
extensions="pas pp"
install=1
while getopts "ob:d:n:e:" flag; do
  case "$flag" in
    o) install=0 ;;
    b) vinta="$(realpath "$OPTARG")" ;;
    d) dialects="$OPTARG" ;;
    n) sample="$OPTARG" ;;
    e) extensions="$OPTARG" ;;
    *) exit 2 ;;
  esac
done

list=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$work" "$list"' EXIT
[ "$install" -eq 0 ] || bash "$(dirname "$0")/install-deps.sh" corpus
. "$(dirname "$0")/corpus-list.sh"
corpus_list "$list" "$extensions" "$sample"
if [ ! -s "$list" ]; then
  echo "corpus sweep: no sources found: fpc-source-3.2.2 is not installed" \
    "(bash scripts/install-deps.sh corpus installs it)" >&2
  exit 1
fi

# Seconds a single run may take before it counts as a hang.
limit=${VINTA_SWEEP_LIMIT:-120}
# Exported for the runs below under another name: vinta, in any case, is the variable of
# default options that vinta applies. The sweep runs without any.
vinta_binary="$vinta"
unset VINTA
export vinta_binary work limit
check_one() {
  local dialect="$1" file="$2"
  local id out log code
  id=$(printf '%s' "$dialect$file" | md5sum | cut -c1-16)
  out="$work/$id.vnl"
  log="$work/$id.log"
  code=0
  (cd "$(dirname "$file")" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     timeout -k 5 "$limit" "$vinta_binary" "$file" "$out" "-PASCAL:$dialect" </dev/null >"$log" 2>&1) || code=$?
  local problem=""
  # The sanitizers' reports are looked for first: they say more than the exit code.
  if grep -q -E "runtime error:|Sanitizer|AddressSanitizer|LeakSanitizer" "$log"; then problem="sanitizer report"
  elif [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then problem="hang (no end within $limit s)"
  elif [ "$code" -gt 128 ]; then problem="crash (signal $((code - 128)))"
  elif [ "$code" -ne 0 ]; then problem="exit code $code"
  elif [ ! -s "$out" ]; then problem="no listing"
  elif ! tail -c 4096 "$out" | grep -q "VINTA (v."; then problem="listing without its statistics page"
  elif compgen -G "$work/.$id.vnl.*" >/dev/null; then problem="temporary listing left behind"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $dialect $file: $problem"
    tail -n 5 "$log" | sed 's/^/    /'
  fi
  rm -f "$out" "$log" "$work/.$id.vnl".*
}
export -f check_one

start=$(date +%s)
count=$(wc -l < "$list")
# Failures are shown as they come; tee writes to the inherited standard error, since opening
# /dev/stderr anew would truncate a log file behind it.
results="$work/results"
for d in $dialects; do sed "s|^|$d |" "$list"; done |
  xargs -d '\n' -n 1 -P "$(nproc)" bash -c 'check_one "${0%% *}" "${0#* }"' | tee "$results" >&2
failures=$(grep -c '^FAIL' "$results" || true)
end=$(date +%s)
runs=$((count * $(echo $dialects | wc -w)))
echo "corpus sweep: $count files x $(echo $dialects | wc -w) dialects = $runs runs, $failures failed, $((end - start)) s"
[ "$failures" -eq 0 ]
