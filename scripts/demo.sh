#!/usr/bin/env bash
# Builds VINTA and lists the bundled sample program samples/primes.pas.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target vinta
mkdir -p build/demo
cp samples/primes.pas samples/limits.inc build/demo/
cd build/demo
rm -f primes.vnl
../vinta primes.pas
echo
echo "The listing is in $(pwd)/primes.vnl"
