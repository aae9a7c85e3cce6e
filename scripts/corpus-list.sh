# Sourced by the corpus scripts: corpus_list FILE EXTENSIONS SAMPLE writes the Free Pascal
# sources (fpc-source-3.2.2) with those extensions to FILE, sorted; with SAMPLE > 0 every
# k-th of them, SAMPLE in all, so that the same files are taken on every machine.
corpus_list() {
  local list="$1" extensions="$2" sample="$3" pattern
  pattern="\\.($(echo "$extensions" | tr ' ' '|'))\$"
  { dpkg -L fpc-source-3.2.2 2>/dev/null || true; } | { grep -E "$pattern" || true; } |
    while read -r f; do [ ! -f "$f" ] || echo "$f"; done | sort > "$list"
  if [ "$sample" -gt 0 ] && [ -s "$list" ]; then
    local total step
    total=$(wc -l < "$list")
    step=$(( total / sample )); [ "$step" -ge 1 ] || step=1
    awk -v s="$step" -v n="$sample" '(NR - 1) % s == 0 && c < n { print; c++ }' "$list" > "$list.sample"
    mv "$list.sample" "$list"
  fi
}
