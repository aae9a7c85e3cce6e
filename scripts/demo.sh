#!/usr/bin/env bash
# Builds VINTA (build/vinta) and lists the bundled sample program samples/primes.pas, which
# includes samples/limits.inc. Needs a C++ compiler and CMake, and installs them when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
mkdir -p build
log=build/build.log
echo "demo: building build/vinta ($log)"
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build -j "$(nproc)" --target vinta; } >"$log" 2>&1; then
  cat "$log"
  echo "demo: the build failed; its output is above"
  exit 1
fi
mkdir -p build/demo
cp samples/primes.pas samples/limits.inc build/demo/
cd build/demo
rm -f primes.vnl
echo "demo: cd build/demo && ../vinta primes.pas"
../vinta primes.pas
echo
# The page before the keyword statistics, the last one, is the reference index.
echo "Its reference index (README.md says what the marks behind the line numbers mean):"
tr -d '\r' < primes.vnl | awk -v RS='\f' '{ page[NR] = $0 } END { printf "%s", page[NR - 1] }'
echo
echo "The listing is in $(pwd)/primes.vnl"
