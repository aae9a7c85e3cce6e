# Reads the JUnit file that ctest writes (--output-junit) and prints the whole output of
# every test that failed, then a summary: the counts, the failed tests by name and the
# skipped ones under the reason that they gave. scripts/test.sh runs it.

function unescape(text) {
  gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
  gsub(/&apos;/, "'", text); gsub(/&amp;/, "\\&", text)
  return text
}

function attribute(line, key) {
  if (!match(line, key "=\"[^\"]*\"")) return ""
  return unescape(substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3))
}

# A GoogleTest skip prints "file:line: Skipped" and its message up to "[  SKIPPED ]"; any
# other test that was skipped says why in its last line.
function skip_reason(   i, reason, last) {
  for (i = 1; i <= lines; i++) {
    if (output[i] ~ /: Skipped$/) {
      reason = ""
      for (i++; i <= lines && output[i] !~ /^\[  SKIPPED \]/; i++)
        if (output[i] != "") reason = reason (reason == "" ? "" : " ") output[i]
      return reason == "" ? "(no reason given)" : reason
    }
    if (output[i] != "") last = output[i]
  }
  return last == "" ? "(no reason given)" : last
}

/<testcase / {
  # ctest names a parameterised test with its parameter behind "  # GetParam() = ".
  name = attribute($0, "name"); sub(/  # GetParam\(\) = .*/, "", name)
  verdict = "passed"; lines = 0; inside = 0
}
/<failure/ { verdict = "failed" }
/<skipped/ { verdict = "skipped" }
/<system-out>/ { inside = 1; sub(/.*<system-out>/, "") }
inside {
  text = $0
  if (sub(/<\/system-out>.*/, "", text)) inside = 0
  if (inside || text != "") output[++lines] = unescape(text)
}
/<\/testcase>/ {
  count[verdict]++; total++
  if (verdict == "failed") {
    failed[count["failed"]] = name
    print "======== " name " failed; its output:"
    for (i = 1; i <= lines; i++) print output[i]
    print ""
  } else if (verdict == "skipped") {
    reason = skip_reason()
    if (!(reason in skipped)) reasons[++reason_count] = reason
    skipped[reason] = skipped[reason] "    " name "\n"
  }
}

END {
  printf "test: %d tests: %d passed, %d skipped, %d failed\n", total, count["passed"],
    count["skipped"], count["failed"]
  for (i = 1; i <= reason_count; i++) printf "  skipped: %s\n%s", reasons[i], skipped[reasons[i]]
  for (i = 1; i <= count["failed"]; i++) print "  FAILED: " failed[i]
}
