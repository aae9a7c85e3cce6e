/*
 * Checks the fault lines from the inside out: first the cleaned text alone, then the whole line
 * with its place, then the lines as they reach the screen through a Console. The last test uses
 * string channels for the screen and for standard output, so each can be compared on its own.
 */
#include "forms/gnu_messages.h"

#include <gtest/gtest.h>

#include "testing/string_channels.h"

namespace vinta {
namespace {

// Texts without a mark are among the cases, since their first word must survive, and so must a
// position such as "2:3".
TEST(GnuMessagesTest, TheConsolesTextLosesItsMarksAndPadding) {
  struct Case {
    const char* console;
    const char* gnu;
  } cases[] = {
      {"??? error in blockstructure, detected at line:    45", "error in blockstructure, detected at line: 45"},
      {"??? error in bracket structure, detected at line:    2:3",
       "error in bracket structure, detected at line: 2:3"},
      {"??? comment not closed, opened at line:     7", "comment not closed, opened at line: 7"},
      {" constant maxq too small ", "constant maxq too small"},
      {"***** warning: hash table overflow at line: 12", "warning: hash table overflow at line: 12"},
      {"Include( X.INC ) not possible", "Include( X.INC ) not possible"},
      {"Warning: too long line found, was truncated.", "Warning: too long line found, was truncated."},
  };
  for (const Case& c : cases) EXPECT_EQ(GnuText(c.console), c.gnu) << c.console;
}

TEST(GnuMessagesTest, ALineNamesThePlaceWithTheNamesControlCharactersShownAsQuestionMarks) {
  EXPECT_EQ(GnuLine(FaultPlace{"dir/p.pas", 12, 9}, "??? error in blockstructure, detected at line:    12"),
            "dir/p.pas:12:9: warning: error in blockstructure, detected at line: 12\n");
  // The name holds an escape and a bell character, and each becomes one question mark. The "]" and
  // "." behind the hexadecimal escapes end them, as neither is a hexadecimal digit.
  EXPECT_EQ(GnuLine(FaultPlace{"a\x1b]0;x\x07.inc", 1, 1}, " constant maxq too small "),
            "a?]0;x?.inc:1:1: warning: constant maxq too small\n");
}

TEST(GnuMessagesTest, LinesGoToTheScreenOnLinesOfTheirOwnBehindTheConsolesText) {
  StringChannel screen;
  StringChannel output;
  Console console(screen, output);
  GnuMessages messages(console);
  EXPECT_FALSE(messages.AnyWritten());
  console.Write("page:   1");
  messages.OnFault(FaultPlace{"p.pas", 3, 4}, "??? error in blockstructure, detected at line:     3");
  EXPECT_TRUE(messages.AnyWritten());
  // The page text was written without a line end, so the line break in front of "p.pas" has to
  // come from the screen write.
  EXPECT_EQ(screen.text, "page:   1\np.pas:3:4: warning: error in blockstructure, detected at line: 3\n");
  // On standard output the Console's text stays apart from the lines.
  console.MoveToStandardOutput();
  console.Write("page:   2");
  messages.OnFault(FaultPlace{"p.pas", 4, 1}, " constant maxq too small ");
  // Compares the last line alone, as the screen still holds the earlier text. The search starts at
  // size - 2 to pass over the final line end, and finds the one before it.
  EXPECT_EQ(screen.text.substr(screen.text.rfind('\n', screen.text.size() - 2) + 1), "p.pas:4:1: warning: constant maxq too small\n");
  EXPECT_EQ(output.text, "");
}

}  // namespace
}  // namespace vinta
