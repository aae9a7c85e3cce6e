// MESSAGES:GNU in every dialect, and read as it is by vim's quickfix: the faults the Console
// reports, once more on standard error as PATH:LINE:COLUMN: warning: TEXT.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "scratch.h"
#include "test_files.h"
#include "vim_run.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

// A tab and a UTF-8 name stand before the fault, so that a column counted in anything but
// the stored line's bytes lands elsewhere; every dialect reports the bracket left open at
// the semicolon.
const char kSource[] = "program P;\nbegin\n\tcaf\xc3\xa9 := (1;\nend.\n";

class Messages : public Scratch, public testing::WithParamInterface<const char*> {};

TEST_P(Messages, EveryFaultIsAlsoALineForBuildToolsAndTheRunFails) {
  WriteFile(Path("p.pas"), kSource);
  std::string dialect = std::string("-PASCAL:") + GetParam();
  ASSERT_EQ(Run({"p.pas", "plain.vnl", dialect}), 0);
  std::string console = Out();
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Run({"p.pas", "vinta.vnl", dialect, "-MESSAGES:VINTA"}), 0);
  EXPECT_EQ(Err(), "");

  EXPECT_EQ(Run({"p.pas", "gnu.vnl", dialect, "-M:GNU"}), 4);
  EXPECT_EQ(Out(), console);
  EXPECT_EQ(ReadFile(Path("gnu.vnl")), ReadFile(Path("plain.vnl")));
  EXPECT_EQ(Err(), "p.pas:3:13: warning: error in bracket structure, detected at line: 3\n");
}

INSTANTIATE_TEST_SUITE_P(AllDialects, Messages,
                         testing::Values("TURBO", "PASCAL86", "K-ZEP", "ZEP8000", "ZEP286", "FPC", "DELPHI"));

/// `times` names made of `text` and a number, each followed by `behind`.
std::string Repeated(const std::string& text, int times, const std::string& behind = "") {
  std::string all;
  for (int i = 0; i < times; ++i) all += text + std::to_string(i) + behind;
  return all;
}

struct FaultCase {
  const char* label;
  const char* dialect;
  std::string source;
  const char* first;  // the first line on standard error, as a regular expression
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

class EveryFault : public Scratch, public testing::WithParamInterface<FaultCase> {};

TEST_P(EveryFault, IsToldAtTheByteWhereItsTokenBegins) {
  const FaultCase& c = GetParam();
  WriteFile(Path("p.pas"), c.source);
  EXPECT_EQ(Run({"p.pas", "p.vnl", std::string("-PASCAL:") + c.dialect, "-MESSAGES:GNU"}), 4);
  std::string first = Err().substr(0, Err().find('\n'));
  EXPECT_TRUE(std::regex_match(first, std::regex(c.first))) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EveryFault,
    testing::Values(
        FaultCase{"QueueFull", "TURBO", "program P;\nbegin\n" + Repeated(" n", 40) + "\nend.\n",
                  "p\\.pas:3:132: warning: constant maxq too small"},
        // The line the table names is the line of the message.
        FaultCase{"TableOverflow", "TURBO", "program P;\nvar\n" + Repeated(" v", 3000, ": integer;\n") + "begin end.\n",
                  "p\\.pas:([0-9]+):1: warning: warning: hash table overflow at line: \\1"},
        FaultCase{"LongLineCutBehindATab", "TURBO", "program P;\n\t" + std::string(300, 'x') + "\nbegin end.\n",
                  "p\\.pas:2:233: warning: Warning: too long line found, was truncated\\."},
        FaultCase{"IncludeNotPossible", "TURBO", "program P;\n\t{$I none.inc}\nbegin end.\n",
                  "p\\.pas:2:2: warning: include\\(NONE\\.INC\\) not possible"},
        FaultCase{"IncludeNotPossibleAcrossLines", "FPC", "program P;\n  {$I\n none.inc}\nbegin end.\n",
                  "p\\.pas:2:3: warning: include\\(none\\.inc\\) not possible"},
        FaultCase{"CommentNotClosed", "DELPHI", "unit U;\ninterface\nimplementation\n\t{ open\nend.\n",
                  "p\\.pas:4:2: warning: comment not closed, opened at line: 4"},
        FaultCase{"UntilWithoutRepeat", "FPC", "program P;\nbegin\n\tuntil X;\nend.\n",
                  "p\\.pas:3:2: warning: error in blockstructure, detected at line: 3"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

using MessagesInVim = Scratch;

/// The file, line and byte column where vim's quickfix puts the cursor on each of the first
/// two messages of `errors`, read with vim's own error format, a line each.
std::string QuickfixLandings(const fs::path& directory, const std::string& errors) {
  std::string arguments = "-c 'cfile " + errors + "'"
                          " -c 'redir! > landings'"
                          " -c 'cfirst' -c 'silent echo expand(\"%\") . \":\" . line(\".\") . \":\" . col(\".\")'"
                          " -c 'cnext' -c 'silent echo expand(\"%\") . \":\" . line(\".\") . \":\" . col(\".\")'"
                          " -c 'redir END' -c 'qa!'";
  if (RunVim(directory, arguments) != 0) return "vim failed";
  return LandingLines(ReadFile(directory / "landings"), "[^ ]+:[0-9]+:[0-9]+");
}

TEST_F(MessagesInVim, CfirstAndCnextLandOnTheFaultsFileLineAndColumn) {
  if (VimMissing()) GTEST_SKIP() << kNoVim;
  // The source's fault comes first here, the include file's second.
  WriteFile(Path("p.pas"), "program P;\nbegin\n\tcaf\xc3\xa9 := (1;\nend;\n{$I part.inc}\nbegin\nend.\n");
  WriteFile(Path("part.inc"), "procedure Q;\nbegin\n  \t\xc3\xa9t\xc3\xa9 := [2;\nend;\n");
  ASSERT_EQ(Run({"p.pas", "p.vnl", "-MESSAGES:GNU"}), 4);
  WriteFile(Path("errors"), Err());
  EXPECT_EQ(QuickfixLandings(dir_, "errors"), "p.pas:3:13\npart.inc:3:15\n") << Err();
}

}  // namespace
