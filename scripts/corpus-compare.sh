#!/usr/bin/env bash
# Runs two builds of vinta over the Free Pascal sources (fpc-source-3.2.2) in the given
# dialects, each file from its own directory, and compares what each run gives: the listing
# (or form), the Console output and the exit code, byte for byte. Prints a line per file that
# differs and a summary; exits 1 when any differs.
#
#   scripts/corpus-compare.sh -a OLD_VINTA -b NEW_VINTA [-d "TURBO ..."] [-n SAMPLE]
#                             [-e "pas pp inc"] [-x "-FORMAT:HTML ..."] [-k KEEP_DIR]
# -x adds options to every run of both builds; -k keeps the outputs of differing runs.
set -euo pipefail

old="" new="" dialects="TURBO PASCAL86 K-ZEP ZEP8000 ZEP286 FPC DELPHI"
sample=0 extensions="pas pp inc" extra="" keep=""
while getopts "a:b:d:n:e:x:k:" flag; do
  case "$flag" in
    a) old="$(realpath "$OPTARG")" ;;
    b) new="$(realpath "$OPTARG")" ;;
    d) dialects="$OPTARG" ;;
    n) sample="$OPTARG" ;;
    e) extensions="$OPTARG" ;;
    x) extra="$OPTARG" ;;
    k) keep="$(realpath -m "$OPTARG")"; mkdir -p "$keep" ;;
    *) exit 2 ;;
  esac
done
[ -n "$old" ] && [ -n "$new" ] || { echo "corpus compare: -a and -b are needed" >&2; exit 2; }

list=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$work" "$list"' EXIT
. "$(dirname "$0")/corpus-list.sh"
corpus_list "$list" "$extensions" "$sample"
if [ ! -s "$list" ]; then
  echo "corpus compare: fpc-source-3.2.2 is not installed" >&2
  exit 1
fi

unset VINTA
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
export old new work extra keep
compare_one() {
  local dialect="$1" file="$2" id side
  id=$(printf '%s' "$dialect$file" | md5sum | cut -c1-16)
  for side in old new; do
    local code=0
    # shellcheck disable=SC2086
    (cd "$(dirname "$file")" && timeout -k 5 120 "${!side}" "$file" "$work/$id.$side.out" \
       "-PASCAL:$dialect" $extra </dev/null >"$work/$id.$side.log" 2>&1) || code=$?
    echo "$code" >> "$work/$id.$side.log"
  done
  if ! cmp -s "$work/$id.old.out" "$work/$id.new.out" || ! cmp -s "$work/$id.old.log" "$work/$id.new.log"; then
    echo "DIFF $dialect $file"
    [ -z "$keep" ] || cp "$work/$id".* "$keep/" 2>/dev/null || true
  fi
  rm -f "$work/$id".*
}
export -f compare_one

start=$(date +%s)
count=$(wc -l < "$list")
results="$work/results"
for d in $dialects; do sed "s|^|$d |" "$list"; done |
  xargs -d '\n' -n 1 -P "$(nproc)" bash -c 'compare_one "${0%% *}" "${0#* }"' | tee "$results"
differ=$(grep -c '^DIFF' "$results" || true)
runs=$((count * $(echo $dialects | wc -w)))
echo "corpus compare: $count files x $(echo $dialects | wc -w) dialects = $runs runs, $differ differ, $(( $(date +%s) - start )) s"
[ "$differ" -eq 0 ]
