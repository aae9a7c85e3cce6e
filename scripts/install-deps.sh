#!/usr/bin/env bash
# Installs the Debian packages that one step needs and the machine lacks, and says which.
#
#   scripts/install-deps.sh [--dry-run] [--check] [--best-effort] NEED...
#     build   cmake make g++ libsqlite3-dev     to build vinta (scripts/demo.sh)
#     test    build's, libgtest-dev tmux strace sqlite3   to build and run the tests
#                                               (scripts/test.sh)
#     corpus  fpc-source-3.2.2 (about 210 MB)   the Free Pascal sources, read by the corpus
#                                               tests and scripts/corpus-sweep.sh
#     fuzz    cmake make clang libclang-rt-14-dev libsqlite3-dev   the libFuzzer targets
#                                               (scripts/fuzz.sh)
#     bench   time universal-ctags valgrind linux-perf sqlite3, corpus's   (bench/run.sh,
#                                               bench/sqlite.sh)
#             fp-compiler fp-utils: the compiled units and their dumper
#                                               (bench/declarations.sh)
#     browser chromium tidy                     to open and check the HTML form in the
#                                               tests and time its loading (bench/run.sh)
#     editor  vim-nox                           to follow the GNU messages and tags in vim
#   --dry-run      print what would be installed; install nothing
#   --check        print and install nothing; exit 0 when nothing is missing, else 1
#   --best-effort  report a package that cannot be installed, go on without it, exit 0
#
# A package counts as there when dpkg-query says it is installed; dpkg-query and apt-get
# are found through PATH. Without them (not Debian) the packages are named and left to the
# user. Nothing missing: nothing is printed and nothing is fetched, so a set-up machine
# needs no network.
set -euo pipefail

usage() {
  sed -n '4,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

packages_of() {
  case "$1" in
    build) echo cmake make g++ libsqlite3-dev ;;
    test) echo cmake make g++ libsqlite3-dev libgtest-dev tmux strace sqlite3 ;;
    corpus) echo fpc-source-3.2.2 ;;
    fuzz) echo cmake make clang libclang-rt-14-dev libsqlite3-dev ;;
    bench) echo time universal-ctags valgrind linux-perf sqlite3 fpc-source-3.2.2 fp-compiler fp-utils ;;
    browser) echo chromium tidy ;;
    editor) echo vim-nox ;;
    *) return 1 ;;
  esac
}

dry_run=0
check=0
best_effort=0
needs=()
for word in "$@"; do
  case "$word" in
    --dry-run) dry_run=1 ;;
    --check) check=1 ;;
    --best-effort) best_effort=1 ;;
    -*) usage ;;
    *) packages_of "$word" >/dev/null || usage; needs+=("$word") ;;
  esac
done
[ "${#needs[@]}" -gt 0 ] || usage
for_what="for ${needs[*]}"

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = "installed" ]
}

missing=()
for need in "${needs[@]}"; do
  for package in $(packages_of "$need"); do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    command -v dpkg-query >/dev/null && installed "$package" && continue
    missing+=("$package")
  done
done

if [ "$check" -eq 1 ]; then
  [ "${#missing[@]}" -eq 0 ]
  exit
fi
if [ "${#missing[@]}" -eq 0 ]; then
  [ "$dry_run" -eq 0 ] || echo "install-deps: nothing to install $for_what"
  exit 0
fi
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "install-deps: no dpkg-query or apt-get here; make sure these are installed $for_what: ${missing[*]}" >&2
  exit 0
fi
if [ "$dry_run" -eq 1 ]; then
  echo "install-deps: would install $for_what: ${missing[*]}"
  exit 0
fi

# Gives up: exit 1, or 0 when the caller can do without the packages.
give_up() {
  echo "install-deps: $1" >&2
  [ "$best_effort" -eq 1 ] && exit 0
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    give_up "not root and no sudo; as root run: apt-get install ${missing[*]}"
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_get() { "${sudo[@]}" apt-get -y -qq --no-install-recommends "$@" >>"$log" 2>&1; }

echo "install-deps: installing $for_what: ${missing[*]}"
apt_get update || { cat "$log" >&2; give_up "apt-get update failed"; }
apt_get install "${missing[@]}" && exit 0
if [ "$best_effort" -eq 0 ]; then
  cat "$log" >&2
  give_up "could not install ${missing[*]}"
fi
# One package that the archive lacks must not keep the others out.
for package in "${missing[@]}"; do
  apt_get install "$package" || echo "install-deps: could not install $package; going on without it" >&2
done
exit 0
