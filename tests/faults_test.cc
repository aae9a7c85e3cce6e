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

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using vinta::testing_files::ReadFile;
using vinta::testing_files::WriteFile;


const char kFixedDate[] = "668336700";  // 1991-03-07 09:05 UTC
const char kProgram[] = "program P;\nbegin\n  X := 1\nend.\n";
const char kOldListing[] = "old listing\r\n";
const char kQuestion[] = "out.vnl, already exists, OVERWRITE (Y/N)?";
// How long a wait for the program may last before the test gives up; no result depends on it.
constexpr auto kPatience = std::chrono::seconds(60);


bool RunningAsRoot() { return geteuid() == 0; }
/// Why a test of refused permissions skips itself as root.
constexpr const char* kRootSkip = "run as root, whom file permissions do not stop";

/// Where standard input comes from.
enum class Input { NullDevice, File, Closed, OpenPipe };
/// Where standard output goes.
enum class Output { File, Closed, FullDevice };

/// One vinta process in a scratch directory of its own.
class Scratch : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vinta-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (pipeWrite_ >= 0) close(pipeWrite_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  /// Starts vinta in the scratch directory; stdin as `input` (`stdinText` for a File).
  void Start(const std::vector<std::string>& args, Input input = Input::NullDevice,
             const std::string& stdinText = {}, Output output = Output::File) {
    int pipeEnds[2] = {-1, -1};
    if (input == Input::File) WriteFile(Path("stdin"), stdinText);
    if (input == Input::OpenPipe) {
      ASSERT_EQ(pipe(pipeEnds), 0);
    }
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      int in = -1;
      if (input == Input::NullDevice) in = open("/dev/null", O_RDONLY);
      if (input == Input::File) in = open("stdin", O_RDONLY);
      if (input == Input::OpenPipe) in = pipeEnds[0];
      if (input == Input::Closed) {
        close(0);
      } else if (in < 0 || dup2(in, 0) < 0) {
        _exit(127);
      }
      int out = output == Output::FullDevice
                    ? open("/dev/full", O_WRONLY)
                    : open(outFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
      close(out);
      close(err);
      if (output == Output::Closed) close(1);
      if (input == Input::OpenPipe) close(pipeEnds[1]);
      setenv("SOURCE_DATE_EPOCH", kFixedDate, 1);
      std::vector<char*> argv{const_cast<char*>(VINTA_BINARY)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(VINTA_BINARY, argv.data());
      _exit(127);
    }
    if (input == Input::OpenPipe) {
      close(pipeEnds[0]);
      pipeWrite_ = pipeEnds[1];
    }
  }

  /// Waits for the process; its exit code, or -1 when a signal killed it.
  int Wait() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Run(const std::vector<std::string>& args, Input input = Input::NullDevice,
          const std::string& stdinText = {}, Output output = Output::File) {
    Start(args, input, stdinText, output);
    return Wait();
  }

  void Signal(int signalNumber) { ASSERT_EQ(kill(child_, signalNumber), 0); }

  /// Waits until standard error holds `text`.
  bool AwaitError(const std::string& text) const {
    auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (Err().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::string Out() const { return ReadFile(outFile()); }
  std::string Err() const { return ReadFile(errFile()); }

  /// Names of temporary listings (".NAME.XXXXXX") left in the scratch directory.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name[0] == '.') names.push_back(name);
    }
    return names;
  }

  fs::path outFile() const { return dir_ / "stdout"; }
  fs::path errFile() const { return dir_ / "stderr"; }

  fs::path dir_;
  pid_t child_ = -1;
  int pipeWrite_ = -1;
};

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
  bool rootCanWrite;  // permissions do not stop root here
  const char* answer = nullptr;  // standard input, when the overwrite question is asked
};

void PrintTo(const RefusedListing& fault, std::ostream* out) { *out << fault.label; }

class ListingNotCreated : public Scratch, public testing::WithParamInterface<RefusedListing> {};

TEST_P(ListingNotCreated, FailsBeforeTheRunWithItsMessage) {
  const RefusedListing& fault = GetParam();
  if (fault.rootCanWrite && RunningAsRoot()) GTEST_SKIP() << kRootSkip;
  if (std::string(fault.listing) == "/sys/out.vnl" && !fs::is_directory("/sys")) {
    GTEST_SKIP() << "no /sys here";
  }
  WriteFile(Path("prog.pas"), kProgram);
  fs::create_directory(Path("ro"));
  WriteFile(Path("ro/old.vnl"), kOldListing);
  WriteFile(Path("readonly.vnl"), kOldListing);
  chmod(Path("readonly.vnl").c_str(), 0444);
  chmod(Path("ro").c_str(), 0555);

  int code = fault.answer == nullptr ? Run({"prog.pas", fault.listing})
                                     : Run({"prog.pas", fault.listing}, Input::File, fault.answer);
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

TEST_F(Faults, UnreadableSourceIsNotKnown) {
  if (RunningAsRoot()) GTEST_SKIP() << kRootSkip;
  WriteFile(Path("secret.pas"), kProgram);
  chmod(Path("secret.pas").c_str(), 0);
  EXPECT_EQ(Run({"secret.pas"}), 1);
  EXPECT_EQ(Err(), "Parameters: File not known, parameter: secret.pas\r\n");
  EXPECT_FALSE(fs::exists(Path("secret.vnl")));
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

TEST_F(Faults, ClosedStandardInputRefusesTheOverwrite) {
  WriteFile(Path("prog.pas"), kProgram);
  WriteFile(Path("out.vnl"), kOldListing);
  EXPECT_EQ(Run({"prog.pas", "out.vnl"}, Input::Closed), 0);
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(Faults, ClosedStandardStreamsNeverReceiveTheFiles) {
  // With standard input and output closed, the source and the listing would otherwise take
  // their descriptors, and the Console would write into the listing.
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
  EXPECT_FALSE(fs::exists(Path("noisy.vnl")));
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

class Interrupt : public Scratch, public testing::WithParamInterface<int> {};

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
  // The source comes through a pipe: once most of it is written the run is surely under way,
  // and it cannot end before the signal does.
  ASSERT_EQ(mkfifo(Path("big.pas").c_str(), 0644), 0);
  WriteFile(Path("out.vnl"), kOldListing);
  int source = open(Path("big.pas").c_str(), O_RDWR);
  ASSERT_GE(source, 0);
  Start({"big.pas", "out.vnl"}, Input::File, "y");
  std::string lines = "program Big;\nbegin\n";
  for (int i = 0; i < 20000; ++i) lines += "  Counter" + std::to_string(i % 500) + " := Counter + 1;\n";
  for (size_t done = 0; done < lines.size();) {
    ssize_t written = write(source, lines.data() + done, lines.size() - done);
    ASSERT_GT(written, 0);
    done += static_cast<size_t>(written);
  }
  ASSERT_EQ(TemporaryFiles().size(), 1u) << "the listing is being written";
  Signal(GetParam());
  EXPECT_EQ(Wait(), 128 + GetParam());
  close(source);
  EXPECT_EQ(Err(), kQuestion);
  EXPECT_EQ(ReadFile(Path("out.vnl")), kOldListing);
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, Interrupt, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGINT ? "Sigint" : "Sigterm";
                         });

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
