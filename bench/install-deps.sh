#!/usr/bin/env bash
# Installs what the benchmark needs and the machine lacks: GNU time measures peak memory,
# universal-ctags is the peer, valgrind (callgrind) or linux-perf counts instructions, the
# sqlite3 shell queries the databases (bench/sqlite.sh),
# fpc-source-3.2.2 is the corpus, fp-compiler's units and fp-utils' ppudump the compiler's
# own symbols. A package that cannot be installed is reported and left
# out; bench/run.sh measures with what is there. --dry-run prints what would be installed.
exec bash "$(dirname "$0")/../scripts/install-deps.sh" --best-effort "$@" bench
