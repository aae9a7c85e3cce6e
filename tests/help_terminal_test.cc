// The help pager in a real terminal: vinta runs in a tmux pane of 80 x 25 and is driven with
// keys, as a person would page through the help.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_pane.h"

namespace {

using namespace vinta::testing_terminal;

const char kPrompt[] = "  Press 'PgDn' for next page 'PgUp' for previous, 'Esc' to exit Help file.";
const char kModesCommand[] =
    "echo MODES=$(stty -a | tr ' ;' '\\n\\n' | grep -x -c -e icanon -e echo)";

/// The first line of each page of the help file, as the pager shows it.
std::vector<std::string> FirstLinesOfPages() {
  std::ifstream file(VINTA_SOURCE_DIR "/doc/vinta.hlp");
  std::vector<std::string> firsts;
  bool pageStarts = true;
  for (std::string line; std::getline(file, line);) {
    if (line == ".PA") {
      pageStarts = true;
      continue;
    }
    if (!pageStarts) continue;
    std::erase(line, '\x02');
    firsts.push_back(line.empty() ? std::string() : "     " + line);
    pageStarts = false;
  }
  return firsts;
}

std::string Directory(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

/// Runs vinta without parameters, from its own directory so that the help file beside it is
/// found; true once the pager's prompt stands on the bottom row, false when vinta ended first.
bool StartPager(TmuxPane& pane) {
  std::string binary = VINTA_BINARY;
  pane.Type("cd " + Quoted(Directory(binary)) + " && ./" + FileName(binary) + "; echo EXIT=$?");
  pane.Press("Enter");
  pane.WaitFor([](const std::vector<std::string>& rows) {
    return rows.back() == kPrompt ||
           std::any_of(rows.begin(), rows.end(),
                       [](const std::string& row) { return row.starts_with("EXIT="); });
  });
  return pane.Rows().back() == kPrompt;
}

TEST(HelpTerminalTest, PagesThroughTheHelpAndLeavesTheTerminalAsItWas) {
  if (!RunCommand("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  if (!pane.Start()) GTEST_SKIP() << "tmux cannot start here";
  std::vector<std::string> firsts = FirstLinesOfPages();
  ASSERT_GE(firsts.size(), 2u);

  ASSERT_TRUE(StartPager(pane)) << "no help pager:\n" << pane.Screen();
  auto showsPage = [&](const std::string& first) {
    return [&, first](const std::vector<std::string>& rows) {
      return rows.front() == first && rows.back() == kPrompt;
    };
  };
  ASSERT_TRUE(pane.WaitFor(showsPage(firsts[0]))) << "page 1 not shown:\n" << pane.Screen();

  pane.Press("NPage");
  ASSERT_TRUE(pane.WaitFor(showsPage(firsts[1]))) << "PgDn did not show page 2:\n" << pane.Screen();

  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitForRow("EXIT=0")) << "Esc did not end with 0:\n" << pane.Screen();

  // Typed text is echoed and a line is read whole only in the terminal's normal mode.
  pane.Type(kModesCommand);
  pane.Press("Enter");
  EXPECT_TRUE(pane.WaitForRow("$ " + std::string(kModesCommand))) << pane.Screen();
  EXPECT_TRUE(pane.WaitForRow("MODES=2")) << "terminal left in raw mode:\n" << pane.Screen();
}

TEST(HelpTerminalTest, AnInterruptRestoresTheTerminal) {
  if (!RunCommand("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  if (!pane.Start()) GTEST_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(StartPager(pane)) << "no help pager:\n" << pane.Screen();

  pane.Press("C-c");
  ASSERT_TRUE(pane.WaitForRow("EXIT=130")) << pane.Screen();
  pane.Type(kModesCommand);
  pane.Press("Enter");
  EXPECT_TRUE(pane.WaitForRow("MODES=2")) << "terminal left in raw mode:\n" << pane.Screen();
}

}  // namespace
