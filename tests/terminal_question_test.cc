// The overwrite question in a real terminal: the answer is one key press, and what was typed
// ahead of it must not reach the shell after the run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "test_files.h"
#include "tmux_pane.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_terminal;
using vinta::testing_files::ReadFile;
using vinta::testing_files::WriteFile;

TEST(TerminalQuestionTest, KeysTypedAheadOfTheAnswerAreDiscarded) {
  if (!RunCommand("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  if (!pane.Start()) GTEST_SKIP() << "tmux cannot start here";
  std::string pattern = (fs::temp_directory_path() / "vinta-question-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  WriteFile(dir / "prog.pas", "program P;\nbegin\nend.\n");
  WriteFile(dir / "prog.vnl", "old listing\r\n");

  // "yes" is typed at once: "y" answers, "es" must not become the shell's next input.
  pane.Type("cd " + Quoted(dir.string()) + " && SOURCE_DATE_EPOCH=0 " + VINTA_BINARY +
            " prog.pas >/dev/null; echo EXIT=$?; read rest; echo \"REST=[$rest]\"");
  pane.Press("Enter");
  auto shows = [](const std::string& text) {
    return [text](const std::vector<std::string>& rows) {
      return std::any_of(rows.begin(), rows.end(), [&text](const std::string& row) {
        return row.find(text) != std::string::npos;
      });
    };
  };
  EXPECT_TRUE(pane.WaitFor(shows("OVERWRITE (Y/N)?"))) << pane.Screen();
  pane.Type("yes");
  EXPECT_TRUE(pane.WaitFor(shows("EXIT=0"))) << pane.Screen();
  pane.Type("Z");
  pane.Press("Enter");
  EXPECT_TRUE(pane.WaitForRow("REST=[Z]")) << pane.Screen();
  EXPECT_NE(ReadFile(dir / "prog.vnl"), "old listing\r\n");
  fs::remove_all(dir);
}

TEST(TerminalQuestionTest, AKeyTypedBeforeTheQuestionIsShownIsNoAnswer) {
  if (!RunCommand("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane;
  if (!pane.Start()) GTEST_SKIP() << "tmux cannot start here";
  std::string pattern = (fs::temp_directory_path() / "vinta-question-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  WriteFile(dir / "prog.pas", "program P;\nbegin\nend.\n");
  WriteFile(dir / "prog.vnl", "old listing\r\n");

  // The "y" is typed while the shell still sleeps, long before the question.
  pane.Type("cd " + Quoted(dir.string()) + " && sleep 1 && SOURCE_DATE_EPOCH=0 " + VINTA_BINARY +
            " prog.pas >/dev/null; echo EXIT=$?");
  pane.Press("Enter");
  pane.Type("y");
  auto shows = [](const std::string& text) {
    return [text](const std::vector<std::string>& rows) {
      return std::any_of(rows.begin(), rows.end(), [&text](const std::string& row) {
        return row.find(text) != std::string::npos;
      });
    };
  };
  EXPECT_TRUE(pane.WaitFor(shows("OVERWRITE (Y/N)?"))) << pane.Screen();
  pane.Type("n");
  EXPECT_TRUE(pane.WaitFor(shows("EXIT=0"))) << pane.Screen();
  EXPECT_EQ(ReadFile(dir / "prog.vnl"), "old listing\r\n");
  fs::remove_all(dir);
}

}  // namespace
