#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS (default
# 60), one after another, on a working corpus seeded from fuzz/corpus/<target>/ and the kept
# findings in fuzz/regressions/<target>/. Fails when a target finds anything (a crash, a
# sanitizer report, a leak, a hang or an out-of-memory); the input that shows it is left in
# build-fuzz/findings/<target>/. Installs clang and its libFuzzer runtime when missing.
#
#   scripts/fuzz.sh [SECONDS] [WORKERS]     WORKERS > 1 runs each target in that many processes
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz
seconds="${1:-60}"
workers="${2:-1}"
targets=(run_fuzzer cmdline_fuzzer)
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINTA_FUZZ=ON -DVINTA_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/$target.log"
  mkdir -p "$corpus" "$findings"
  # Kept findings seed the corpus too.
  regressions=()
  [ -d "fuzz/regressions/$target" ] && regressions=("fuzz/regressions/$target")
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-fork="$workers")
  code=0
  # A source run that takes over ten seconds is a hang; sources of up to 16 KiB reach the
  # long-line paths.
  "$build/$target" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/corpus/$target" "${regressions[@]}" >"$log" 2>&1 || code=$?
  # The final statistics of a single process, or the last progress line of several.
  runs=$(grep -o -E '^stat::number_of_executed_units: +[0-9]+|^#[0-9]+:' "$log" | tail -n 1 |
    grep -o -E '[0-9]+' || echo "?")
  found=$(find "$findings" -type f | wc -l)
  echo "$target: $runs executions in $seconds s, exit code $code, $found finding(s)"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -n 20 | sed 's/^/    /' || true
  fi
done
exit "$failed"
