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

/// A terminal in tmux and a directory with a source and its old listing.
class TerminalQuestionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!RunCommand("tmux -V")) GTEST_SKIP() << "tmux is not installed";
    if (!pane_.Start()) GTEST_SKIP() << "tmux cannot start here";
    std::string pattern = (fs::temp_directory_path() / "vinta-question-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteFile(dir_ / "prog.pas", "program P;\nbegin\nend.\n");
    WriteFile(dir_ / "prog.vnl", kOldListing);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  /// Types `before`, then the run of vinta on the source, then `after` as one command line.
  void TypeRun(const std::string& before, const std::string& after) {
    pane_.Type("cd " + Quoted(dir_.string()) + " && " + before + "SOURCE_DATE_EPOCH=0 " + VINTA_BINARY +
               " prog.pas >/dev/null; echo EXIT=$?" + after);
    pane_.Press("Enter");
  }
  bool Shows(const std::string& text) {
    return pane_.WaitFor([text](const std::vector<std::string>& rows) {
      return std::any_of(rows.begin(), rows.end(),
                         [&text](const std::string& row) { return row.find(text) != std::string::npos; });
    });
  }

  static constexpr char kOldListing[] = "old listing\r\n";
  TmuxPane pane_;
  fs::path dir_;
};

TEST_F(TerminalQuestionTest, KeysTypedAheadOfTheAnswerAreDiscarded) {
  // "yes" is typed at once: "y" answers, "es" must not become the shell's next input.
  TypeRun("", "; read rest; echo \"REST=[$rest]\"");
  EXPECT_TRUE(Shows("OVERWRITE (Y/N)?")) << pane_.Screen();
  pane_.Type("yes");
  EXPECT_TRUE(Shows("EXIT=0")) << pane_.Screen();
  pane_.Type("Z");
  pane_.Press("Enter");
  EXPECT_TRUE(pane_.WaitForRow("REST=[Z]")) << pane_.Screen();
  EXPECT_NE(ReadFile(dir_ / "prog.vnl"), kOldListing);
}

TEST_F(TerminalQuestionTest, AKeyTypedBeforeTheQuestionIsShownIsNoAnswer) {
  // The "y" is typed while the shell still sleeps, long before the question.
  TypeRun("sleep 1 && ", "");
  pane_.Type("y");
  EXPECT_TRUE(Shows("OVERWRITE (Y/N)?")) << pane_.Screen();
  pane_.Type("n");
  EXPECT_TRUE(Shows("EXIT=0")) << pane_.Screen();
  EXPECT_EQ(ReadFile(dir_ / "prog.vnl"), kOldListing);
}

}  // namespace
