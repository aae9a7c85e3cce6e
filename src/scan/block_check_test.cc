/*
 * Scans short Pascal sources and compares the whole Console text with the expected reports, along
 * with the depths left in ScanState. A Scanned runs its scan while it is constructed, so Console()
 * and state() show how the source ended. The last test also calls BracketCheck directly on a state
 * set by hand, which reaches a line number without a source of that length.
 */
#include "scan/block_check.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_machine.h"

namespace vinta {
namespace {

// The Console line that the first page header leaves open.
const std::string kCounter = "\b\b\b  1";

// The caller pads `number` to six places. The message is spelled out here, not taken from
// kBracketMessage, so a change to the reported text fails these tests.
std::string BracketLine(const char* number) {
  return std::string("??? error in bracket structure, detected at line: ") + number + "\r\n";
}
// Unlike the bracket message, this one has no blank after its colon.
std::string BlockLine(const char* number) {
  return std::string("??? error in blockstructure, detected at line:") + number + "\r\n";
}

struct Scanned {
  explicit Scanned(const std::string& source) : h(source) { h.Scan(); }
  std::string Console() { return h.ConsoleText(); }
  const ScanState& state() { return h.scan; }
  ScanHarness h;
};

TEST(BlockCheckTest, BalancedBlockWritesNothing) {
  Scanned s("program p;\nbegin\n  if (a) then begin x[1] := f(2, 3); end;\nend.\n");
  EXPECT_EQ(s.Console(), kCounter);
  EXPECT_EQ(s.state().beginDepth, 0);
  EXPECT_EQ(s.state().bracketDepth, 0);
}

TEST(BlockCheckTest, EndTooManyIsReportedAndChangesNothing) {
  Scanned s("begin\nend;\nend;\n");
  EXPECT_EQ(s.Console(), kCounter + BlockLine("     3"));
  EXPECT_EQ(s.state().beginDepth, 0);
  EXPECT_EQ(s.state().recordDepth, 0);
}

TEST(BlockCheckTest, BracketOpenAtASemicolonAndItsLateClosing) {
  // The closing bracket after the report leaves the count at -1, reported again at the next
  // clause boundary inside BEGIN..END.
  for (const char* boundary : {";", "then", "ELSE", "do", "of", "until", "begin", "end"}) {
    Scanned s(std::string("begin\n  f(a;\n  b)\n  ") + boundary + "\n");
    EXPECT_EQ(s.Console(), kCounter + BracketLine("     2") + BracketLine("     4")) << boundary;
    EXPECT_EQ(s.state().bracketDepth, 0) << boundary;
  }
}

TEST(BlockCheckTest, OpenBracketsOutsideBlocksWaitForTheFirstBegin) {
  Scanned ok("procedure p(a: integer; var b: char);\nbegin\nend;\n");
  EXPECT_EQ(ok.Console(), kCounter);
  Scanned open("const c = (1;\nvar v: t;\n\nbegin\nend;\n");
  EXPECT_EQ(open.Console(), kCounter + BracketLine("     4"));
}

// RECORD raises recordDepth to 1, and CASE adds nothing while beginDepth is 0, so a single END
// closes both.
TEST(BlockCheckTest, RecordVariantPartIsClosedByTheRecordsEnd) {
  Scanned partial("type r = record a: integer;\n case b: boolean of\n");
  EXPECT_EQ(partial.state().recordDepth, 1);
  EXPECT_EQ(partial.state().beginDepth, 0);
  Scanned whole(
      "type r = record a: integer;\n case b: boolean of\n true: (c: char);\n false: (d: array [1..2] of t)\n"
      "end;\nbegin x := 1 end.\n");
  EXPECT_EQ(whole.Console(), kCounter);
  EXPECT_EQ(whole.state().recordDepth, 0);
  EXPECT_EQ(whole.state().beginDepth, 0);
  EXPECT_EQ(whole.h.FirstRef("X           ").mark, RefMark::Assigned);
}

TEST(BlockCheckTest, CaseStatementWaitsForItsEnd) {
  Scanned partial("begin\n case a[i] of\n");
  EXPECT_EQ(partial.state().recordDepth, 1);
  EXPECT_EQ(partial.Console(), kCounter);
  Scanned whole("begin\n case a[i] of\n 1: x := 2;\n end;\nend.\n");
  EXPECT_EQ(whole.Console(), kCounter);
  EXPECT_EQ(whole.state().recordDepth, 0);
  EXPECT_EQ(whole.state().beginDepth, 0);
}

TEST(BlockCheckTest, BeginInsideCaseBranchMovesTheBracketTest) {
  // The inner END ends the CASE without a test; the CASE's own END closes that BEGIN.
  Scanned s("begin\n case c of\n 1: begin x := (1 end\n end\nend\n");
  EXPECT_EQ(s.Console(), kCounter + BracketLine("     4"));
  EXPECT_EQ(s.state().beginDepth, 0);
  EXPECT_EQ(s.state().recordDepth, 0);
}

// No clause boundary follows the open bracket, so both counts simply remain.
TEST(BlockCheckTest, NothingIsReportedAtTheEndOfTheSource) {
  Scanned s("begin\n begin f(a\n");
  EXPECT_EQ(s.Console(), kCounter);
  EXPECT_EQ(s.state().beginDepth, 2);
  EXPECT_EQ(s.state().bracketDepth, 1);
}

TEST(BlockCheckTest, LineNumbersAreSixWide) {
  std::string source(11, '\n');
  source += "end\n";
  source += std::string(123456 - 13, '\n');
  source += "end\n";
  Scanned s(source);
  std::string text = s.Console();
  EXPECT_TRUE(text.starts_with(kCounter + BlockLine("    12")));
  EXPECT_TRUE(text.ends_with(BlockLine("123456")));
  RunState state;
  ScanState scan;
  scan.beginDepth = 1;
  scan.bracketDepth = 2;
  // Seven digits exceed the width: the number is written whole, with no padding.
  state.lineNumber = 1234567;
  StringChannel screen;
  Console console(screen, screen);
  BracketCheck(scan, state, console);
  console.Flush();
  EXPECT_EQ(screen.text, BracketLine("1234567"));
}

}  // namespace
}  // namespace vinta
