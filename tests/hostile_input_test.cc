// Input as an adversary would give it: include files, help files and sources that block,
// never end, or name each other into billions of inclusions. Every run is bounded (processor
// time, waiting, memory or file size), so that a build that hangs or grows fails here at
// once instead of taking the machine.

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "run/include_bound.h"
#include "scratch.h"

namespace {

using namespace vinta::testing_files;
using vinta::kIncludeBoundMet;
using vinta::kIncludeByteBound;

constexpr unsigned kGiveUpSeconds = 10;
// Far more than a run here takes, far less than reading an endless file into memory.
constexpr long kAddressSpace = 48L << 20;
// A sparse file that an endless line of zeros fills; it takes no room on disk.
constexpr off_t kSparseLine = off_t{64} << 20;

/// AddressSanitizer reserves terabytes of address space: its builds run without the limit.
bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
  return __has_feature(address_sanitizer);
#else
  return false;
#endif
}

Launch Bounded() {
  Launch launch;
  launch.giveUpSeconds = kGiveUpSeconds;
  if (!Sanitized()) launch.addressSpaceLimit = kAddressSpace;
  return launch;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

/// What stands at an include's name.
enum class Node { Nothing, Fifo, SparseBeyondTheByteBound };

struct HostileCase {
  const char* label;
  const char* dialect;
  const char* directive;
  Node node;
  const char* nodeName;
  std::string console;  // what the Console must show of the include
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }

class HostileInclude : public Scratch, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileInclude, IsNotPossibleAndTheRunEnds) {
  const HostileCase& c = GetParam();
  WriteFile(Path("prog.pas"), std::string("program P;\n") + c.directive + "\nbegin\nend.\n");
  if (c.node == Node::Fifo) {
    ASSERT_EQ(mkfifo(Path(c.nodeName).c_str(), 0644), 0);
  }
  if (c.node == Node::SparseBeyondTheByteBound) {
    WriteFile(Path(c.nodeName), "");
    ASSERT_EQ(truncate(Path(c.nodeName).c_str(), static_cast<off_t>(kIncludeByteBound) * 2), 0);
  }
  EXPECT_EQ(Run({"prog.pas", "o.lst", std::string("-PASCAL:") + c.dialect}, Bounded()), 0);
  EXPECT_NE(Out().find(c.console), std::string::npos) << Out();
  EXPECT_EQ(Out().find("INCLUDE terminated"), std::string::npos) << Out();
  EXPECT_TRUE(fs::exists(Path("o.lst")));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileInclude,
    testing::Values(
        // An open of a FIFO waits for a writer that never comes.
        HostileCase{"FifoInFpc", "FPC", "{$I fifo.inc}", Node::Fifo, "fifo.inc",
                    "include(fifo.inc) not possible\r\n"},
        HostileCase{"FifoInTurbo", "TURBO", "{$I FIFO.INC}", Node::Fifo, "FIFO.INC",
                    "include(FIFO.INC) not possible\r\n"},
        // /dev/zero is one endless line: it filled memory in FPC and spun in TURBO.
        HostileCase{"DevZeroInFpc", "FPC", "{$I /dev/zero}", Node::Nothing, "",
                    "include(/dev/zero) not possible\r\n"},
        HostileCase{"DevZeroInTurbo", "TURBO", "$INCLUDE(/dev/zero)", Node::Nothing, "",
                    "include(/DEV/ZERO) not possible\r\n"},
        // A file that the kernel makes up as it is read.
        HostileCase{"ProcFileInDelphi", "DELPHI", "{$I /proc/self/status}", Node::Nothing, "",
                    "include(/proc/self/status) not possible\r\n"},
        // Twice the run's bound of included text, as a sparse file: refused unread.
        HostileCase{"SparsePastTheByteBoundInTurbo", "TURBO", "{$I BIG.INC}",
                    Node::SparseBeyondTheByteBound, "BIG.INC",
                    std::string("include(BIG.INC) not possible\r\n") + kIncludeBoundMet + "\r\n"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

struct LongLineCase {
  const char* label;
  const char* dialect;
  bool inInclude;  // the endless line stands in an include file, else in the source
  const char* warning;
};

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.label; }

class EndlessLine : public Scratch, public testing::WithParamInterface<LongLineCase> {};

TEST_P(EndlessLine, IsCutWithTheLongLineWarningAndFillsNoMemory) {
  const LongLineCase& c = GetParam();
  std::string sparse = c.inInclude ? "big.inc" : "prog.pas";
  WriteFile(Path(sparse), "");
  ASSERT_EQ(truncate(Path(sparse).c_str(), kSparseLine), 0);
  if (c.inInclude) WriteFile(Path("prog.pas"), "program P;\n{$I big.inc}\nbegin\nend.\n");
  EXPECT_EQ(Run({"prog.pas", "o.lst", std::string("-PASCAL:") + c.dialect}, Bounded()), 0);
  EXPECT_EQ(Count(Out(), c.warning), 1u) << Out();
  EXPECT_TRUE(fs::exists(Path("o.lst")));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, EndlessLine,
    testing::Values(
        LongLineCase{"SourceInFpc", "FPC", false, "Warning: too long line found, was truncated.\r\n"},
        LongLineCase{"IncludeInDelphi", "DELPHI", true,
                     "Warning: too long line found in include file: big.inc\r\n"}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.label; });

using Hostile = Scratch;

TEST_F(Hostile, HelpFileThatIsAFifoIsNotFound) {
  ASSERT_EQ(mkfifo(Path("vinta.HLP").c_str(), 0644), 0);
  Launch launch = Bounded();
  launch.environment = {{"HelpDir", dir_.string() + "/"}};
  EXPECT_EQ(Run({"?"}, launch), 0);
  EXPECT_EQ(Out(), "No help available for command vinta. Press <RETURN>\n");
}

TEST_F(Hostile, FifoAsTheSourceIsOpenedOnceAndReadAsItComes) {
  ASSERT_EQ(mkfifo(Path("prog.pas").c_str(), 0644), 0);
  // The writer, as `echo ... > prog.pas`, waits for a reader, writes and is gone: a reader
  // that opened the FIFO only to test it and closed it again takes the text with it, and a
  // second open waits for a writer that never comes.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    signal(SIGPIPE, SIG_IGN);
    alarm(kGiveUpSeconds);
    int fd = open(Path("prog.pas").c_str(), O_WRONLY);
    auto size = static_cast<ssize_t>(sizeof kProgram - 1);
    _exit(fd >= 0 && write(fd, kProgram, static_cast<size_t>(size)) == size ? 0 : 1);
  }
  EXPECT_EQ(Run({"prog.pas", "o.lst"}, Bounded()), 0);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(ReadFile(Path("o.lst")).find("  X := 1"), std::string::npos) << ReadFile(Path("o.lst"));
}

/// Runs `command` through bash in the scratch directory with the date fixed; its exit code.
int RunInBash(const fs::path& dir, const std::string& command) {
  std::string line = "cd '" + dir.string() + "' && env -u VINTA SOURCE_DATE_EPOCH=" + kFixedDate +
                     " bash -c '" + command + "' >stdout 2>stderr </dev/null";
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Hostile, PipeAsTheSourceNeedsAListingNameAndStandardInputIsNoSource) {
  WriteFile(Path("prog.pas"), kProgram);
  std::string vinta = VINTA_BINARY;
  EXPECT_EQ(RunInBash(dir_, vinta + " <(cat prog.pas) o.lst"), 0) << Err();
  EXPECT_NE(ReadFile(Path("o.lst")).find("  X := 1"), std::string::npos) << ReadFile(Path("o.lst"));
  EXPECT_EQ(RunInBash(dir_, vinta + " <(cat prog.pas)"), 1);
  EXPECT_EQ(Err(), " *** VINTA ERROR ***  Listing file must be named: the source is a pipe\r\n");
  EXPECT_EQ(RunInBash(dir_, "cat prog.pas | " + vinta + " /dev/stdin s.lst"), 1);
  EXPECT_EQ(Err(), "Parameters: File not known, parameter: /dev/stdin\r\n");
  EXPECT_FALSE(fs::exists(Path("s.lst")));
}

TEST_F(Hostile, IncludesThatDoubleAtEveryLevelEndAtTheRunsBound) {
  // b1.inc names b2.inc twice, b2.inc names b3.inc twice, and so on: 2^31 inclusions.
  constexpr int kFiles = 33;
  for (int i = 1; i < kFiles; ++i) {
    std::string next = "{$I b" + std::to_string(i + 1) + ".inc}\n";
    WriteFile(Path("b" + std::to_string(i) + ".inc"), next + next);
  }
  WriteFile(Path("b" + std::to_string(kFiles) + ".inc"), "X := 1;\nY := 2;\n");
  WriteFile(Path("prog.pas"), "program P;\nbegin\n{$I b1.inc}\nend.\n");
  Launch launch = Bounded();
  // The run's listing and Console stay far below this; the endless run's soon pass it.
  launch.fileSizeLimit = 48L << 20;
  launch.giveUpSeconds = 60;
  EXPECT_EQ(Run({"prog.pas", "o.lst", "-PASCAL:FPC"}, launch), 0);
  EXPECT_EQ(Count(Out(), std::string(kIncludeBoundMet) + "\r\n"), 1u);
  EXPECT_TRUE(fs::exists(Path("o.lst")));
}

TEST(Manual, SaysWhatIsReadInBothItsForms) {
  // The bound's text as the Console writes it, and what a user of untrusted sources must know.
  const std::string phrases[] = {
      kIncludeBoundMet,
      "Character 26 (Ctrl-Z) ends a source or an include file",
      "list a source that you do not trust with",
      "-INCLUDE:OFF",
      "a file of /proc or /sys counts as not there",
  };
  for (const char* manual : {"/doc/vinta.hlp", "/doc/vinta.1"}) {
    std::string text = ReadFile(std::string(VINTA_SOURCE_DIR) + manual);
    // The man page's own escapes and line breaks aside.
    for (size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
    for (char& c : text) c = c == '\n' ? ' ' : c;
    for (size_t at = 0; (at = text.find(" .B ", at)) != std::string::npos;) text.erase(at + 1, 3);
    for (const std::string& phrase : phrases) {
      EXPECT_NE(text.find(phrase), std::string::npos) << manual << ": " << phrase;
    }
  }
}

}  // namespace
