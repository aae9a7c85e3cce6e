# Writes a Pascal program holding a typed constant of LINES byte records, one a line, as
# `(byte0 : $00; byte1 : $1F; byte2 : $7A;),` with the values varying from line to line:
# a token-dense table with a handful of names, so that even the TURBO dialect's table
# keeps every name and the dialects can be timed against each other on the same index.
#
#   awk -v lines=60000 -f bench/byte-table.awk > byte-table.pas
BEGIN {
  if (lines == "") lines = 60000
  print "program bytetable;"
  print "type"
  print "  TByteRecord = record byte0, byte1, byte2 : byte; end;"
  print "const"
  printf "  table : array[0..%d] of TByteRecord = (\n", lines - 1
  for (i = 0; i < lines; i++)
    printf "    (byte0 : $%02X; byte1 : $%02X; byte2 : $%02X;)%s\n", \
      i % 256, (i * 7 + 31) % 256, (i * 13 + 122) % 256, (i == lines - 1 ? "" : ",")
  print "  );"
  print "begin"
  print "end."
}
