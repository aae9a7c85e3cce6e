// End-to-end cases as data: each folder under tests/e2e/ holds a source (and any include
// files), `args` with one argument per line, optionally `stdin` and `env` (NAME=value
// lines set in the run's environment), and the expected bytes:
// `expected.stdout`, `expected.stderr`, `expected.code`, and under `expected.files/` every
// file the run must leave in its directory. The case runs the built vinta in a copy of its
// folder with the date fixed; the folder must afterwards hold exactly the inputs and the
// expected files. VINTA_BLESS=1 writes what a run produced as the new expectation.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using vinta::testing_files::ReadFile;
using vinta::testing_files::WriteFile;


// Every case folder becomes one parameterized test, named when the suite is registered. The test
// copies the case's inputs into a scratch `work` directory, has a forked child run the binary
// there, and compares console bytes, exit code and the files left behind with the expectations.
// Console output is captured in files beside `work`, not inside it, so it never counts as
// something the run produced. When blessing is on, the expectations are rewritten before the
// comparison.
const char kCaseRoot[] = VINTA_SOURCE_DIR "/tests/e2e";
const char kFixedDate[] = "668336700";  // 1991-03-07 09:05 UTC

void WriteFileAndDirectories(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  WriteFile(path, text);
}

// Takes the first component of a relative path, so "expected.files" rules out everything below it.
// The `rfind` from position 0 is a prefix test.
bool IsExpectation(const std::string& name) {
  return name == "args" || name == "stdin" || name == "env" || name.rfind("expected.", 0) == 0;
}

// An empty line counts as an empty argument, while the final newline adds none: "-a\n\nb\n" gives
// "-a", "" and "b". The `env` file is split the same way.
std::vector<std::string> ReadArgs(const fs::path& file) {
  std::vector<std::string> args;
  std::istringstream lines(ReadFile(file));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

// Directories are left out, so an empty one created by a run goes unnoticed.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) names.insert(fs::relative(entry.path(), root).string());
  }
  return names;
}

struct Outcome {
  std::string out;
  std::string err;
  int code = -1;
};

Outcome RunVinta(const fs::path& directory, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment, const fs::path& stdinFile,
                 const fs::path& scratch) {
  // The child changes directory before it opens these paths and `stdinFile`, so they must not be
  // relative.
  fs::path outFile = scratch / "stdout", errFile = scratch / "stderr";
  pid_t child = fork();
  if (child == 0) {
    // `_exit` skips the exit handlers and buffered output that the child inherited from the test
    // process.
    if (chdir(directory.c_str()) != 0) _exit(127);
    FILE* in = fopen(stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), "rb");
    if (in == nullptr || !freopen(outFile.c_str(), "wb", stdout) ||
        !freopen(errFile.c_str(), "wb", stderr)) {
      _exit(127);
    }
    // `fopen` may have returned any free descriptor; the program reads its input from 0.
    dup2(fileno(in), 0);
    setenv("SOURCE_DATE_EPOCH", kFixedDate, 1);
    unsetenv("HELPDIR");
    unsetenv("HelpDir");
    unsetenv("VINTA");
    // Applied after the fixed date and the unsets, so a case can override them. Only the first "="
    // splits: "A=b=c" sets A to "b=c".
    for (const std::string& setting : environment) {
      size_t equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // The array borrows the strings of `args` and must end in a null pointer for `execv`.
    std::vector<char*> argv{const_cast<char*>(VINTA_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VINTA_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The files are read only after the child has ended. A run killed by a signal reports -1.
  return {ReadFile(outFile), ReadFile(errFile), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, ListingAndConsoleBytes) {
  fs::path caseDir = fs::path(kCaseRoot) / GetParam();
  // The process id and case name keep tests running in parallel apart.
  fs::path scratch = fs::temp_directory_path() / ("vinta-e2e-" + std::to_string(getpid()) + "-" + GetParam());
  fs::remove_all(scratch);
  fs::path work = scratch / "work";
  fs::create_directories(work);
  std::set<std::string> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(caseDir)) {
    std::string relative = fs::relative(entry.path(), caseDir).string();
    // "inc/a.pas" gives "inc"; without a slash the whole name remains.
    std::string top = relative.substr(0, relative.find('/'));
    if (IsExpectation(top)) continue;
    if (entry.is_directory()) {
      // The iterator reaches a directory before its contents, so the copies below find their
      // parent in place.
      fs::create_directories(work / relative);
    } else {
      fs::copy_file(entry.path(), work / relative);
      inputs.insert(relative);
    }
  }
  fs::path stdinFile = fs::exists(caseDir / "stdin") ? caseDir / "stdin" : fs::path();
  std::vector<std::string> environment;
  if (fs::exists(caseDir / "env")) environment = ReadArgs(caseDir / "env");
  Outcome outcome = RunVinta(work, ReadArgs(caseDir / "args"), environment, stdinFile, scratch);

  std::set<std::string> produced;
  for (const std::string& name : FilesUnder(work)) {
    // An input whose bytes the run changed counts as produced too.
    if (inputs.count(name) == 0 || ReadFile(work / name) != ReadFile(caseDir / name)) produced.insert(name);
  }
  if (std::getenv("VINTA_BLESS") != nullptr) {
    WriteFileAndDirectories(caseDir / "expected.stdout", outcome.out);
    WriteFileAndDirectories(caseDir / "expected.stderr", outcome.err);
    WriteFileAndDirectories(caseDir / "expected.code", std::to_string(outcome.code) + "\n");
    // Cleared first, so files that a run no longer produces do not linger as expectations.
    fs::remove_all(caseDir / "expected.files");
    for (const std::string& name : produced) WriteFileAndDirectories(caseDir / "expected.files" / name, ReadFile(work / name));
  }

  EXPECT_EQ(outcome.out, ReadFile(caseDir / "expected.stdout"));
  EXPECT_EQ(outcome.err, ReadFile(caseDir / "expected.stderr"));
  EXPECT_EQ(std::to_string(outcome.code) + "\n", ReadFile(caseDir / "expected.code"));
  std::set<std::string> expected;
  if (fs::exists(caseDir / "expected.files")) expected = FilesUnder(caseDir / "expected.files");
  EXPECT_EQ(produced, expected) << "files created or changed by the run";
  for (const std::string& name : expected) {
    EXPECT_EQ(ReadFile(work / name), ReadFile(caseDir / "expected.files" / name)) << name;
  }
  // Reached even after a mismatch, since the `EXPECT` checks do not end the test.
  fs::remove_all(scratch);
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCaseRoot)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the test order stable.
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             // GoogleTest accepts only letters, digits and underscores here. "a-b"
                             // becomes "a_b", so folder names must still differ after this
                             // replacement.
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
