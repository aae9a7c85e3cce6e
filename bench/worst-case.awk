# Writes a Pascal program that puts the identifier table at its worst: NAMES different
# names A0001, A0002, ... that all begin with the same letter, so they share one probe
# sequence, which holds 1019 slots at most; the rest are dropped, and every use of a
# dropped name walks the whole sequence. Each name is declared once and then used USES
# times, cycling through all names, inside one BEGIN..END block.
#
#   awk -v names=1500 -v uses=200 -f bench/worst-case.awk > worst.pas
BEGIN {
  if (names == "") names = 1500
  if (uses == "") uses = 200
  print "program worst;"
  print "var"
  line = ""
  for (i = 1; i <= names; i++) {
    line = line sprintf("%sA%04d", (line == "" ? "  " : ", "), i)
    if (i % 10 == 0 || i == names) {
      print line (i == names ? ": integer;" : ",")
      line = ""
    }
  }
  print "begin"
  total = names * uses
  for (i = 0; i < total; i += 5) {
    printf "  A%04d := A%04d + A%04d * A%04d - A%04d;\n", \
      i % names + 1, (i + 1) % names + 1, (i + 2) % names + 1, \
      (i + 3) % names + 1, (i + 4) % names + 1
  }
  print "end."
}
