#!/usr/bin/env bash
# Builds VINTA and its tests in build/ and runs them. Prints the whole output of what failed
# (the build, or each failed test), then a summary: tests run, passed, skipped with their
# reasons, failed. The tests labelled corpus read the Free Pascal sources; without the
# package fpc-source-3.2.2 they are left out, and the summary says so.
#
#   scripts/test.sh [BUILD_DIR [CMAKE_OPTION...]]   default build/, a Release build
#     .ci/run: scripts/test.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVINTA_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
build="${1:-build}"
shift $(( $# > 0 ? 1 : 0 ))
mkdir -p "$build"
log="$build/build.log"
echo "test: building vinta and its tests in $build/ ($log)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVINTA_TESTS=ON "$@" &&
       cmake --build "$build" -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  echo "test: the build failed; its output is above"
  exit 1
fi
if [ ! -x "$build/vinta_tests" ]; then
  echo "test: GoogleTest (libgtest-dev) was not found, so no tests were built"
  exit 1
fi

leave_out=()
left_out=""
if ! bash scripts/install-deps.sh --check corpus; then
  leave_out=(-LE corpus)
  corpus_tests=$(ctest --test-dir "$build" -N -L corpus | sed -n 's/^Total Tests: //p')
  left_out="test: left out $corpus_tests test(s) labelled corpus: they read the Free Pascal sources,
  and fpc-source-3.2.2 is not installed (bash scripts/install-deps.sh corpus installs it)"
fi

results="$build/test-results.xml"
rm -f "$results"
echo "test: running the tests ($build/Testing/Temporary/LastTest.log)"
start=$(date +%s)
code=0
# ctest keeps as much output of a skipped test as of a failed one: here all of it, up to 16 MiB.
ctest --test-dir "$build" -j "$(nproc)" "${leave_out[@]}" --output-junit "$PWD/$results" \
  --test-output-size-failed 16777216 >"$build/ctest.log" 2>&1 || code=$?
if [ ! -s "$results" ]; then
  cat "$build/ctest.log"
  echo "test: ctest wrote no results"
  exit 1
fi
awk -f scripts/test-summary.awk "$results"
[ -z "$left_out" ] || echo "$left_out"
seconds=$(( $(date +%s) - start ))
if [ "$code" -eq 0 ]; then
  echo "test: passed, in $seconds s"
else
  echo "test: FAILED (ctest exit code $code, after $seconds s); the output of each failure is above"
fi
exit "$code"
