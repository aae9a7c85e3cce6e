#pragma once
// One vinta process in a scratch directory of its own, for the tests that run the built
// program against real files, devices, pipes and signals. The standard streams, the
// environment, the signals ignored at the start and the user are chosen per run.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_files.h"

namespace vinta::testing_files {

namespace fs = std::filesystem;

inline const char kFixedDate[] = "668336700";  // 1991-03-07 09:05 UTC
// A source that every run can list, and what an old listing holds before a run.
inline const char kProgram[] = "program P;\nbegin\n  X := 1\nend.\n";
inline const char kOldListing[] = "old listing\r\n";
// How long a wait for the program may last before the test gives up; no result depends on it.
constexpr auto kPatience = std::chrono::seconds(60);
// The user that a test run as root drops to, so that permissions count.
constexpr uid_t kUnprivilegedUser = 65534;

inline bool RunningAsRoot() { return geteuid() == 0; }

/// Where standard input comes from.
enum class Input { NullDevice, File, Closed, OpenPipe };
/// Where standard output goes: the file `outName` (new, appended to, or opened to read and
/// write as the shell's "1<>" does), nowhere, /dev/full, a pipe that the test reads, or a
/// pipe whose reader is gone.
enum class Output { File, Append, ReadWrite, Closed, FullDevice, Pipe, BrokenPipe };

/// How one run is started.
struct Launch {
  Input input = Input::NullDevice;
  std::string stdinText;
  Output output = Output::File;
  std::string outName = "stdout";
  std::string cwd;  // relative to the scratch directory
  std::vector<std::pair<std::string, std::string>> environment;  // set on top of the test's
  std::vector<int> ignoredSignals;
  long fileSizeLimit = -1;  // bytes, for RLIMIT_FSIZE
  long addressSpaceLimit = -1;  // bytes, for RLIMIT_AS: a run that grows fails at once
  /// Seconds of processor time and of waiting after which the run is stopped by SIGXCPU or
  /// SIGALRM, so that a run that spins or blocks fails instead of holding up the tests.
  unsigned giveUpSeconds = 0;
  bool unprivileged = false;  // when root, run as kUnprivilegedUser
};

class Scratch : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vinta-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (pipeWrite_ >= 0) close(pipeWrite_);
    if (pipeRead_ >= 0) close(pipeRead_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
      if (entry.is_symlink(ignored)) continue;
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  /// Starts vinta in the scratch directory; stdin as `input` (`stdinText` for a File).
  void Start(const std::vector<std::string>& args, Input input = Input::NullDevice,
             const std::string& stdinText = {}, Output output = Output::File) {
    Launch launch;
    launch.input = input;
    launch.stdinText = stdinText;
    launch.output = output;
    Start(args, launch);
  }

  void Start(const std::vector<std::string>& args, const Launch& launch) {
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (launch.input == Input::File) WriteFile(Path("stdin"), launch.stdinText);
    if (launch.input == Input::OpenPipe) {
      ASSERT_EQ(pipe(inPipe), 0);
    }
    bool piped = launch.output == Output::Pipe || launch.output == Output::BrokenPipe;
    if (piped) {
      ASSERT_EQ(pipe(outPipe), 0);
    }
    if (launch.output == Output::BrokenPipe) close(outPipe[0]);
    outName_ = launch.outName;
    std::string binary = VINTA_BINARY;
    if (launch.unprivileged && RunningAsRoot()) {
      // The build may stand where the unprivileged user cannot reach it (a clone under
      // /root): a copy in the scratch directory, which that user may enter, is run instead.
      fs::path copy = dir_ / "vinta-as-user";
      std::error_code ignored;
      fs::copy_file(VINTA_BINARY, copy, fs::copy_options::overwrite_existing, ignored);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec, ignored);
      binary = copy.string();
    }
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      BecomeChild(binary, args, launch, inPipe, outPipe);
    }
    if (launch.input == Input::OpenPipe) {
      close(inPipe[0]);
      pipeWrite_ = inPipe[1];
    }
    if (piped) close(outPipe[1]);
    if (launch.output == Output::Pipe) pipeRead_ = outPipe[0];
  }

  /// Waits for the process; its exit code, or -1 when a signal killed it. What it wrote to
  /// a Pipe is in Piped().
  int Wait() {
    if (pipeRead_ >= 0) {
      char buffer[1 << 16];
      for (ssize_t got; (got = read(pipeRead_, buffer, sizeof buffer)) > 0;) {
        piped_.append(buffer, static_cast<size_t>(got));
      }
      close(pipeRead_);
      pipeRead_ = -1;
    }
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
  int Run(const std::vector<std::string>& args, const Launch& launch) {
    Start(args, launch);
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

  /// Lets the unprivileged user into the scratch directory and everything in it.
  void HandOverToUnprivilegedUser() const {
    if (!RunningAsRoot()) return;
    ASSERT_EQ(chown(dir_.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      ASSERT_EQ(lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    }
  }

  std::string Out() const { return ReadFile(outFile()); }
  std::string Err() const { return ReadFile(errFile()); }
  const std::string& Piped() const { return piped_; }

  /// Names of temporary listings (".NAME.XXXXXX") left in the scratch directory.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name[0] == '.') names.push_back(name);
    }
    return names;
  }

  /// How many temporary listings the running process holds open in the scratch directory:
  /// named ones (".NAME.XXXXXX") and unnamed ones, which the system shows as "#INODE".
  size_t TemporaryListingsOpen() const {
    size_t open = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child_) + "/fd", ignored)) {
      fs::path file = fs::read_symlink(entry.path(), ignored);
      char first = file.filename().string()[0];
      if (file.parent_path() == dir_ && (first == '.' || first == '#')) ++open;
    }
    return open;
  }

  fs::path outFile() const { return dir_ / outName_; }
  fs::path errFile() const { return dir_ / "stderr"; }

  fs::path dir_;
  pid_t child_ = -1;
  int pipeWrite_ = -1;
  int pipeRead_ = -1;
  std::string outName_ = "stdout";
  std::string piped_;

 private:
  [[noreturn]] void BecomeChild(const std::string& binary, const std::vector<std::string>& args,
                                const Launch& launch, const int inPipe[2],
                                const int outPipe[2]) const {
    if (chdir(dir_.c_str()) != 0) _exit(127);
    int in = -1;
    if (launch.input == Input::NullDevice) in = open("/dev/null", O_RDONLY);
    if (launch.input == Input::File) in = open("stdin", O_RDONLY);
    if (launch.input == Input::OpenPipe) in = inPipe[0];
    if (launch.input == Input::Closed) {
      close(0);
    } else if (in < 0 || dup2(in, 0) < 0) {
      _exit(127);
    }
    int out = -1;
    std::string outPath = (dir_ / launch.outName).string();
    switch (launch.output) {
      case Output::FullDevice:
        out = open("/dev/full", O_WRONLY);
        break;
      case Output::Append:
        out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        break;
      case Output::ReadWrite:
        out = open(outPath.c_str(), O_RDWR | O_CREAT, 0644);
        break;
      case Output::Pipe:
      case Output::BrokenPipe:
        out = dup(outPipe[1]);
        break;
      case Output::File:
      case Output::Closed:
        out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    }
    int err = open(errFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    close(out);
    close(err);
    if (launch.output == Output::Pipe || launch.output == Output::BrokenPipe) {
      close(outPipe[1]);
      if (launch.output == Output::Pipe) close(outPipe[0]);
    }
    if (launch.output == Output::Closed) close(1);
    if (launch.input == Input::OpenPipe) close(inPipe[1]);
    if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(127);
    setenv("SOURCE_DATE_EPOCH", kFixedDate, 1);
    unsetenv("VINTA");
    for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
    for (int signalNumber : launch.ignoredSignals) signal(signalNumber, SIG_IGN);
    if (launch.fileSizeLimit >= 0) {
      rlim_t bytes = static_cast<rlim_t>(launch.fileSizeLimit);
      rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (launch.addressSpaceLimit >= 0) {
      rlim_t bytes = static_cast<rlim_t>(launch.addressSpaceLimit);
      rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (launch.giveUpSeconds > 0) {
      // The hard limit stands a second behind, so the soft one's SIGXCPU is what ends it.
      rlimit limit{launch.giveUpSeconds, launch.giveUpSeconds + 1};
      if (setrlimit(RLIMIT_CPU, &limit) != 0) _exit(127);
      alarm(launch.giveUpSeconds);  // kept across execv
    }
    if (launch.unprivileged && RunningAsRoot()) {
      if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 ||
          setuid(kUnprivilegedUser) != 0) {
        _exit(127);
      }
    }
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
};

}  // namespace vinta::testing_files
