#!/usr/bin/env bash
# Installs what the build and the tests need beyond the machine's image; only what is missing.
set -euo pipefail
packages=(cmake g++ libgtest-dev tmux clang libclang-rt-14-dev fpc-source-3.2.2)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
