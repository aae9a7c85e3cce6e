#!/usr/bin/env bash
# Installs what the benchmark needs beyond the machine's image; only what is missing.
# GNU time measures peak memory, universal-ctags is the peer, valgrind (callgrind) or
# linux-perf counts instructions, fpc-source-3.2.2 is the corpus. A package that cannot be
# installed is reported and left out; bench/run.sh measures with what is there.
set -uo pipefail
packages=(time universal-ctags valgrind linux-perf fpc-source-3.2.2)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "bench: missing ${missing[*]}; not root and no sudo, measuring without them" >&2
    exit 0
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if ! $sudo apt-get install -y -qq "${missing[@]}"; then
  # One package the archive lacks must not keep the others out.
  for package in "${missing[@]}"; do
    $sudo apt-get install -y -qq "$package" || echo "bench: could not install $package" >&2
  done
fi
exit 0
