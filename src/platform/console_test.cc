/*
 * Runs a Console against in-memory channels and a clock moved by hand, so what has reached each
 * stream can be checked after every step. One test covers the pacing of progress output, the other
 * what a refused write leaves behind.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "testing/string_channels.h"

namespace vinta {
namespace {

// A terminal: what a person watching would see.
class TerminalChannel : public StringChannel {
 public:
  bool IsTerminal() const override { return true; }
};

int64_t fakeNow = 0;
int64_t FakeMilliseconds() { return fakeNow; }

TEST(ConsoleTest, ProgressOnATerminalIsShownAtMostEveryTenthOfASecond) {
  TerminalChannel screen;
  StringChannel out;
  // The Console's last flush starts at 0, so a first time below 100 would hold back "a".
  fakeNow = 1000;
  Console console(screen, out, FakeMilliseconds);
  console.Write("a");
  console.FlushIfTerminal();
  EXPECT_EQ(screen.text, "a");
  console.Write("b");
  fakeNow += 99;
  console.FlushIfTerminal();
  EXPECT_EQ(screen.text, "a") << "gathered within the tenth of a second";
  // Now 1100 - 1000 = 100, which is no longer below the limit, so "b" goes out.
  fakeNow += 1;
  console.FlushIfTerminal();
  EXPECT_EQ(screen.text, "ab");
  console.Write("c");
  console.Flush();  // a question or the end of the run shows everything at once
  EXPECT_EQ(screen.text, "abc");
}

TEST(ConsoleTest, ARefusingStreamIsGivenUpAndNamed) {
  StringChannel screen;
  StringChannel out;
  Console console(screen, out);
  console.MoveToStandardOutput();
  out.failing = true;
  console.WriteLine("lost");
  console.Flush();
  EXPECT_TRUE(console.Refused());
  EXPECT_STREQ(console.RefusedStream(), "standard output");
  // The channel accepts text again, yet the refusal is remembered and nothing more is sent.
  out.failing = false;
  console.WriteLine("dropped too");
  console.Flush();
  EXPECT_EQ(out.text, "") << "the rest of the text is dropped";
  EXPECT_TRUE(console.WriteLineToScreen("report"));
  EXPECT_EQ(screen.text, "report\r\n");
}

}  // namespace
}  // namespace vinta
