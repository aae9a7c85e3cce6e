// Faults that the end-to-end folders cannot express: devices, permissions, signals, a closed
// standard input and generated sources too large to keep in the repository. Each runs the
// built vinta in a scratch directory and checks the message, the exit status and that no
// data was lost: the source unchanged, an old listing unchanged unless the run completed,
// no temporary listing left behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

const char kQuestion[] = "out.vnl, already exists, OVERWRITE (Y/N)?";

/// The body of a source of 20,000 lines that uses 500 names, without its end.
std::string BigProgramBody() {
  std::string lines = "program Big;\nbegin\n";
  for (int i = 0; i < 20000; ++i) {
    lines += "  Counter" + std::to_string(i % 500) + " := Counter + 1;\n";
  }
  return lines;
}

using Faults = Scratch;

TEST_F(Faults, FullDiskAsListingStaysADevice) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteFile(Path("prog.pas"), kProgram);
  EXPECT_EQ(Run({"prog.pas", "/dev/full"}), 101);
  EXPECT_NE(Out().find("\r\nRuntime error 101: /dev/full: write error\r\n"), std::string::npos) << Out();
  EXPECT_EQ(Err(), "");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(ReadFile(Path("prog.pas")), kProgram);
  EXPECT_TRUE(TemporaryFiles().empty());
}

struct RefusedListing {
  const char* label;
  const char* listing;  // relative to the scratch directory unless absolute
  const char* message;  // the whole of standard error
  int code;
  bool byOrdinaryUser;  // permissions do not stop root: run as an unprivileged user
  const char* answer = nullptr;  // standard input, when the overwrite question is asked
};

void PrintTo(const RefusedListing& fault, std::ostream* out) { *out << fault.label; }

class ListingNotCreated : public Scratch, public testing::WithParamInterface<RefusedListing> {};

TEST_P(ListingNotCreated, FailsBeforeTheRunWithItsMessage) {
  const RefusedListing& fault = GetParam();
  if (std::string(fault.listing) == "/sys/out.vnl" && !fs::is_directory("/sys")) {
    GTEST_SKIP() << "no /sys here";
  }
  WriteFile(Path("prog.pas"), kProgram);
  fs::create_directory(Path("ro"));
  WriteFile(Path("ro/old.vnl"), kOldListing);
  WriteFile(Path("readonly.vnl"), kOldListing);
  if (fault.byOrdinaryUser) HandOverToUnprivilegedUser();
  chmod(Path("readonly.vnl").c_str(), 0444);
  chmod(Path("ro").c_str(), 0555);

  Launch launch;
  launch.unprivileged = fault.byOrdinaryUser;
  if (fault.answer != nullptr) {
    launch.input = Input::File;
    launch.stdinText = fault.answer;
  }
  int code = Run({"prog.pas", fault.listing}, launch);
  EXPECT_EQ(code, fault.code);
  EXPECT_EQ(Err(), fault.message);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(ReadFile(Path("ro/old.vnl")), kOldListing);
  EXPECT_EQ(ReadFile(Path("readonly.vnl")), kOldListing);
  EXPECT_EQ(ReadFile(Path("prog.pas")), kProgram);
  EXPECT_TRUE(TemporaryFiles().empty());
  std::vector<std::string> inReadOnly;
  for (const auto& entry : fs::directory_iterator(Path("ro"))) {
    inReadOnly.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(inReadOnly, std::vector<std::string>{"old.vnl"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListingNotCreated,
    testing::Values(
        RefusedListing{"ReadOnlyDirectory", "ro/out.vnl",
                       "Runtime error 5: ro/out.vnl: Permission denied\r\n", 5, true},
        // The old listing in a read-only directory cannot be replaced either.
        RefusedListing{"OldListingInReadOnlyDirectory", "ro/old.vnl",
                       "ro/old.vnl, already exists, OVERWRITE (Y/N)?\r\n"
                       "Runtime error 5: ro/old.vnl: Permission denied\r\n",
                       5, true, "y"},
        // A read-only listing counts as missing for the question; creating it then fails.
        RefusedListing{"ReadOnlyListing", "readonly.vnl",
                       "Runtime error 5: readonly.vnl: Permission denied\r\n", 5, true},
        RefusedListing{"SystemDirectory", "/sys/out.vnl",
                       "Runtime error 5: /sys/out.vnl: Permission denied\r\n", 5, false}),
    [](const testing::TestParamInfo<RefusedListing>& info) { return info.param.label; });

TEST_F(Faults, UnreadableSourceIsAccessDeniedWithTheSystemsReason) {
  WriteFile(Path("secret.pas"), kProgram);
  HandOverToUnprivilegedUser();
  chmod(Path("secret.pas").c_str(), 0);
  Launch launch;
  launch.unprivileged = true;
  EXPECT_EQ(Run({"secret.pas"}, launch), 5);
  EXPECT_EQ(Err(), "Runtime error 5: secret.pas: Permission denied\r\n");
  EXPECT_FALSE(fs::exists(Path("secret.vnl")));
}

struct EpochCase {
  const char* value;
  const char* help = nullptr;  // a first parameter, or none for a plain run
};

void PrintTo(const EpochCase& c, std::ostream* out) { *out << "\"" << c.value << "\""; }

class Epoch : public Scratch, public testing::WithParamInterface<EpochCase> {};

TEST_P(Epoch, ThatIsNoNumberOfSecondsStopsBeforeAnythingElse) {
  WriteFile(Path("prog.pas"), kProgram);
  Launch launch;
  launch.environment = {{"SOURCE_DATE_EPOCH", GetParam().value}};
  std::vector<std::string> args{"prog.pas"};
  if (GetParam().help != nullptr) args = {GetParam().help};
  EXPECT_EQ(Run(args, launch), 1);
  EXPECT_EQ(Err(), std::string(" *** VINTA ERROR *** ") +
                       "SOURCE_DATE_EPOCH is not a number of seconds: " + GetParam().value + "\r\n");
  EXPECT_EQ(Out(), "");
  EXPECT_FALSE(fs::exists(Path("prog.vnl")));
}

INSTANTIATE_TEST_SUITE_P(Faults, Epoch,
                         testing::Values(EpochCase{"abc"}, EpochCase{"5 "}, EpochCase{"-1"},
                                         EpochCase{"+5"}, EpochCase{"9223372036854775807"},
                                         EpochCase{"253402300800"}, EpochCase{"1e9", "-?"},
                                         EpochCase{"x", "--version"}));

TEST_F(Faults, EpochUpToTheLastSecondOfTheYear9999) {
  WriteFile(Path("prog.pas"), kProgram);
  Launch launch;
  launch.environment = {{"SOURCE_DATE_EPOCH", "253402300799"}};
  EXPECT_EQ(Run({"prog.pas"}, launch), 0);
  EXPECT_NE(Out().find("   Date: 9999-12-31     Time: 23:59"), std::string::npos) << Out();
  launch.environment = {{"SOURCE_DATE_EPOCH", ""}};  // counts as unset: the clock's date
  fs::remove(Path("prog.vnl"));
  EXPECT_EQ(Run({"prog.pas"}, launch), 0);
  EXPECT_EQ(Out().find("1970-01-01"), std::string::npos) << Out();
}

TEST_F(Faults, ReadErrorLeavesTheOldListing) {
  // The process's own memory opens but cannot be read at offset 0: a read error for anyone.
  fs::create_symlink("/proc/self/mem", Path("mem.pas"));
  WriteFile(Path("out.vnl"), kOldListing);
  EXPECT_EQ(Run({"mem.pas", "out.vnl"}, Input::File, "y"), 100);
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_EQ(Out(),
            " VINTA (v.1.1)\r\n   Date: 1991-03-07     Time: 09:05     Page:   0\r\n"
            "Runtime error 100: MEM.PAS: read error\r\n");
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(Faults, ClosedStandardInputIsNoAnswerAndKeepsTheListing) {
  WriteFile(Path("prog.pas"), kProgram);
  WriteFile(Path("out.vnl"), kOldListing);
  EXPECT_EQ(Run({"prog.pas", "out.vnl"}, Input::Closed), 1);
  EXPECT_EQ(Err(), std::string(kQuestion) + "\r\n No answer (end of input): the listing is kept; -REPLACE:ON replaces it\r\n");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(Faults, ClosedStandardStreamsNeverReceiveTheFiles) {
  // With standard input and output closed, the source and the listing would otherwise take
  // their descriptors, and the Console would write into the listing. The Console is given
  // up; the listing is still completed and put in place.
  std::string source = "program P;\nbegin\n";
  for (int i = 0; i < 3000; ++i) source += "end;\n";
  source += "end.\n";
  WriteFile(Path("noisy.pas"), source);
  EXPECT_EQ(Run({"noisy.pas", "-HEADDER:OFF"}), 0);
  std::string listing = ReadFile(Path("noisy.vnl"));
  ASSERT_NE(listing, "");
  fs::remove(Path("noisy.vnl"));

  EXPECT_EQ(Run({"noisy.pas", "-HEADDER:OFF"}, Input::Closed, {}, Output::Closed), 101);
  EXPECT_EQ(Err(), "Runtime error 101: standard output: write error\r\n");
  EXPECT_EQ(ReadFile(Path("noisy.vnl")), listing);
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(ReadFile(Path("noisy.pas")), source);
}

TEST_F(Faults, FullStandardOutputIsReportedOnStandardError) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteFile(Path("prog.pas"), kProgram);
  EXPECT_EQ(Run({"prog.pas"}, Input::NullDevice, {}, Output::FullDevice), 101);
  EXPECT_EQ(Err(), "Runtime error 101: standard output: write error\r\n");
  // The listing was complete before the Console's last lines were refused.
  EXPECT_NE(ReadFile(Path("prog.vnl")).find("PROGRAM            1\r\n"), std::string::npos);
  EXPECT_TRUE(TemporaryFiles().empty());
}

/// Starts vinta on a source that comes through a pipe, so that the run cannot end before the
/// test lets it; most of the source is written when this returns.
class SlowRun : public Scratch {
 protected:
  void StartOnPipe(Launch launch, const std::string& listing = "out.vnl") {
    ASSERT_EQ(mkfifo(Path("big.pas").c_str(), 0644), 0);
    // Close-on-exec: the end of the source comes when the test closes its side.
    source_ = open(Path("big.pas").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(source_, 0);
    launch.input = Input::File;
    launch.stdinText = "y";
    Start({"big.pas", listing}, launch);
    Feed(BigProgramBody());
  }
  void Feed(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      ssize_t written = write(source_, text.data() + done, text.size() - done);
      ASSERT_GT(written, 0);
      done += static_cast<size_t>(written);
    }
  }
  void EndSource() {
    Feed("end.\n");
    close(source_);
    source_ = -1;
  }
  void TearDown() override {
    if (source_ >= 0) close(source_);
    Scratch::TearDown();
  }

  int source_ = -1;
};

class Interrupt : public SlowRun, public testing::WithParamInterface<int> {};

TEST_P(Interrupt, AtTheQuestionLeavesEverything) {
  WriteFile(Path("prog.pas"), kProgram);
  WriteFile(Path("out.vnl"), kOldListing);
  Start({"prog.pas", "out.vnl"}, Input::OpenPipe);
  ASSERT_TRUE(AwaitError(kQuestion));
  Signal(GetParam());
  EXPECT_EQ(Wait(), 128 + GetParam());
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_P(Interrupt, InTheMiddleOfARunLeavesTheOldListing) {
  WriteFile(Path("out.vnl"), kOldListing);
  StartOnPipe({});
  ASSERT_EQ(TemporaryListingsOpen(), 1u) << "the listing is being written";
  Signal(GetParam());
  EXPECT_EQ(Wait(), 128 + GetParam());
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Every signal that ends a process by default and may be caught.
INSTANTIATE_TEST_SUITE_P(Faults, Interrupt,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

/// What happens to the listing's directory while the run writes.
enum class DirectoryChange { Renamed, MadeReadOnly };

struct ChangeCase {
  const char* label;
  DirectoryChange change;
  int code;
  const char* report;  // the Console's last line
  const char* listing;  // where the listing stands afterwards; none: the old one stays
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.label; }

class DirectoryChangedWhileWriting : public SlowRun, public testing::WithParamInterface<ChangeCase> {};

TEST_P(DirectoryChangedWhileWriting, KeepsNoTemporaryFile) {
  // The temporary listing belongs to the directory, not to its name: a rename takes it
  // along, and a directory that may no longer be written keeps nothing of it.
  const ChangeCase& c = GetParam();
  fs::create_directory(Path("out"));
  WriteFile(Path("out/out.vnl"), kOldListing);
  HandOverToUnprivilegedUser();
  Launch launch;
  launch.unprivileged = true;
  StartOnPipe(launch, "out/out.vnl");
  if (c.change == DirectoryChange::Renamed) {
    fs::rename(Path("out"), Path("moved"));
  } else {
    ASSERT_EQ(chmod(Path("out").c_str(), 0555), 0);
  }
  EndSource();
  EXPECT_EQ(Wait(), c.code);
  EXPECT_EQ(Err(), "out/out.vnl, already exists, OVERWRITE (Y/N)?");
  EXPECT_TRUE(Out().ends_with(c.report)) << Out();
  fs::path directory = Path(c.change == DirectoryChange::Renamed ? "moved" : "out");
  if (c.listing != nullptr) {
    EXPECT_NE(ReadFile(Path(c.listing)).find("\r\ncounter0 "), std::string::npos);
  } else {
    EXPECT_EQ(ReadFile(directory / "out.vnl"), kOldListing);
  }
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DirectoryChangedWhileWriting,
    testing::Values(ChangeCase{"Renamed", DirectoryChange::Renamed, 0, "\r\n", "moved/out.vnl"},
                    ChangeCase{"MadeReadOnly", DirectoryChange::MadeReadOnly, 5,
                               "\r\nRuntime error 5: out/out.vnl: Permission denied\r\n", nullptr}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.label; });

class IgnoredSignal : public SlowRun, public testing::WithParamInterface<int> {};

TEST_P(IgnoredSignal, StaysIgnoredAndTheRunCompletes) {
  // As under nohup, or a background job that the shell shields from the keyboard.
  WriteFile(Path("out.vnl"), kOldListing);
  Launch launch;
  launch.ignoredSignals = {GetParam()};
  StartOnPipe(launch);
  ASSERT_EQ(TemporaryListingsOpen(), 1u) << "the listing is being written";
  Signal(GetParam());
  EndSource();
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_NE(ReadFile(Path("out.vnl")).find("\r\ncounter0 "), std::string::npos);
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, IgnoredSignal, testing::Values(SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST_F(Faults, FileSizeLimitIsAWriteError) {
  // A limit set with "ulimit -f" stops the listing like a full disk.
  WriteFile(Path("big.pas"), BigProgramBody() + "end.\n");
  WriteFile(Path("out.vnl"), kOldListing);
  Launch launch;
  launch.input = Input::File;
  launch.stdinText = "y";
  launch.fileSizeLimit = 1 << 16;
  EXPECT_EQ(Run({"big.pas", "out.vnl"}, launch), 101);
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_NE(Out().find("\r\nRuntime error 101: out.vnl: write error\r\n"), std::string::npos)
      << Out();
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

struct FormLimitCase {
  const char* label;
  const char* option;
  const char* listing;
  const char* afterLines;  // where the part of the form written line by line ends
};
class FormFileSizeLimit : public Scratch, public testing::WithParamInterface<FormLimitCase> {};

TEST_P(FormFileSizeLimit, StopsWhereTheFormReachesIt) {
  // A form goes out a megabyte at a time into room reserved ahead of it: the run stops at
  // the block that passes the limit, and the old file stays.
  const FormLimitCase& c = GetParam();
  constexpr int kLines = 60000;
  std::string body = "program Big;\nbegin\n";
  for (int i = 0; i < kLines; ++i) body += "  Counter" + std::to_string(i % 700) + " := Counter + 1;\n";
  WriteFile(Path("big.pas"), body + "end.\n");
  ASSERT_EQ(Run({"big.pas", "whole", c.option}), 0);
  const double bytesPerLine = static_cast<double>(ReadFile(Path("whole")).find(c.afterLines)) / kLines;
  WriteFile(Path(c.listing), kOldListing);
  Launch launch;
  launch.input = Input::File;
  launch.stdinText = "y";
  constexpr double kLimit = 3 << 20;
  launch.fileSizeLimit = static_cast<int>(kLimit);
  EXPECT_EQ(Run({"big.pas", c.listing, c.option}, launch), 101);
  std::string out = Out();
  size_t stop = out.find(std::string("\r\nRuntime error 101: ") + c.listing + ": write error\r\n");
  ASSERT_NE(stop, std::string::npos) << out;
  EXPECT_EQ(ReadFile(Path(c.listing)), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
  // The page counter stops in the block that passes the limit, not in a later one.
  size_t digits = out.find_last_not_of("0123456789", stop - 1) + 1;
  ASSERT_LT(digits, stop) << out;
  int page = std::stoi(out.substr(digits, stop - digits));
  constexpr double kBlock = 1 << 20;  // what a form gathers before it is written
  constexpr int kLinesPerPage = 46;   // PAGELGT's default
  EXPECT_LT(page * kLinesPerPage * bytesPerLine, kLimit + kBlock) << "page " << page;
}

INSTANTIATE_TEST_SUITE_P(Faults, FormFileSizeLimit,
                         testing::Values(FormLimitCase{"Html", "-FORMAT:HTML", "out.html", "<section id=\"index\""},
                                         FormLimitCase{"Json", "-FORMAT:JSON", "out.jsonl", "{\"type\":\"entry\""}),
                         [](const testing::TestParamInfo<FormLimitCase>& info) { return info.param.label; });

TEST_F(Faults, LineOfOneMegabyteIsCutAndTheRestSkipped) {
  std::string tail(1 << 20, 'x');
  for (size_t i = 0; i < tail.size(); i += 7) tail[i] = ' ';
  std::string source = "program P;\nbegin Y := '" + tail + "';\n  X := 1\nend.\n";
  WriteFile(Path("long.pas"), source);
  EXPECT_EQ(Run({"long.pas", "-HEADDER:OFF"}), 0);
  EXPECT_EQ(Err(), "");
  EXPECT_NE(Out().find("Warning: too long line found, was truncated.\r\n"), std::string::npos) << Out();
  std::string listing = ReadFile(Path("long.vnl"));
  std::string held = ("begin Y := '" + tail).substr(0, 239);
  EXPECT_NE(listing.find("\r\n    2 " + held + " \r\n    3   X := 1 \r\n    4 end. \r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("long.pas")), source);
}

TEST_F(Faults, HundredThousandLinesAreNumberedToTheEnd) {
  std::string source = "program P;\nbegin\n";
  for (int line = 3; line < 100000; ++line) source += "  X := 1;\n";
  source += "end.\n";
  WriteFile(Path("many.pas"), source);
  EXPECT_EQ(Run({"many.pas", "-HEADDER:OFF"}), 0);
  EXPECT_EQ(Err(), "");
  std::string listing = ReadFile(Path("many.vnl"));
  EXPECT_NE(listing.find("\r\n99999   X := 1; \r\n100000 end. \r\n"), std::string::npos);
  // The index names the last reference too, and the page numbers have passed two thousand.
  EXPECT_NE(listing.find("=99998=99999=\r\n"), std::string::npos);
  EXPECT_NE(listing.find("Page  2174\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("many.pas")), source);
}

}  // namespace
