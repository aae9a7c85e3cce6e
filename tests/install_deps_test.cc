// scripts/install-deps.sh run against stand-ins for dpkg-query, apt-get and sudo, found
// first on PATH: which packages each need asks for, that only the missing ones are
// installed, and that --dry-run and --check install nothing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using vinta::testing_files::ReadFile;
using vinta::testing_files::WriteFile;

// Says "installed" only for the packages listed in the file "installed" beside it.
const char kDpkgQuery[] =
    "#!/bin/sh\n"
    "for package; do :; done\n"
    "grep -qx \"$package\" \"$(dirname \"$0\")/installed\" || exit 1\n"
    "printf installed\n";
// Writes each call's arguments as one line of the file "apt-get.log" beside it.
const char kAptGet[] = "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/apt-get.log\"\n";
const char kSudo[] = "#!/bin/sh\nexec \"$@\"\n";
const char kAptOptions[] = "-y -qq --no-install-recommends ";

class InstallDeps : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vinta-install-deps-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    StandIn("dpkg-query", kDpkgQuery);
    StandIn("apt-get", kAptGet);
    StandIn("sudo", kSudo);
    Installed("");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void StandIn(const std::string& name, const std::string& script) {
    WriteFile(dir_ / name, script);
    fs::permissions(dir_ / name, fs::perms::owner_all);
  }
  /// The packages that the stand-in dpkg-query calls installed, one a line.
  void Installed(const std::string& packages) { WriteFile(dir_ / "installed", packages); }

  /// Runs the script with `arguments`, the stand-ins first on PATH; its exit code.
  int Run(const std::string& arguments) {
    std::string command = "PATH='" + dir_.string() + "':\"$PATH\" bash '" VINTA_SOURCE_DIR
                          "/scripts/install-deps.sh' " + arguments + " >'" +
                          (dir_ / "out").string() + "' 2>&1";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return ReadFile(dir_ / "out"); }
  /// What apt-get was asked, one call a line; empty when it was not called.
  std::string AptCalls() const { return ReadFile(dir_ / "apt-get.log"); }

  fs::path dir_;
};

struct Need {
  const char* need;
  const char* packages;  // all of them, in the order that they are installed
};

void PrintTo(const Need& need, std::ostream* out) { *out << need.need; }

class EveryPackageMissing : public InstallDeps, public testing::WithParamInterface<Need> {};

TEST_P(EveryPackageMissing, InstallsTheNeedsPackagesAndSaysWhich) {
  const Need& need = GetParam();
  ASSERT_EQ(Run(need.need), 0) << Out();
  EXPECT_EQ(Out(), std::string("install-deps: installing for ") + need.need + ": " +
                       need.packages + "\n");
  EXPECT_EQ(AptCalls(), std::string(kAptOptions) + "update\n" + kAptOptions + "install " +
                            need.packages + "\n");
}

TEST_P(EveryPackageMissing, DryRunNamesThemAndInstallsNothing) {
  const Need& need = GetParam();
  ASSERT_EQ(Run(std::string("--dry-run ") + need.need), 0) << Out();
  EXPECT_EQ(Out(), std::string("install-deps: would install for ") + need.need + ": " +
                       need.packages + "\n");
  EXPECT_EQ(AptCalls(), "");
}

TEST_P(EveryPackageMissing, CheckFailsSilently) {
  EXPECT_EQ(Run(std::string("--check ") + GetParam().need), 1);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(AptCalls(), "");
}

// The demo's build asks for a compiler, CMake (and make, which CMake's generator runs) and
// the SQLite library's headers, nothing more.
INSTANTIATE_TEST_SUITE_P(
    InstallDeps, EveryPackageMissing,
    testing::Values(Need{"build", "cmake make g++ libsqlite3-dev"},
                    Need{"test", "cmake make g++ libsqlite3-dev libgtest-dev tmux strace sqlite3"},
                    Need{"corpus", "fpc-source-3.2.2"},
                    Need{"fuzz", "cmake make clang libclang-rt-14-dev libsqlite3-dev"},
                    Need{"bench", "time universal-ctags valgrind linux-perf sqlite3 fpc-source-3.2.2 fp-compiler fp-utils"},
                    Need{"browser", "chromium tidy"}, Need{"editor", "vim-nox"}),
    [](const testing::TestParamInfo<Need>& info) { return std::string(info.param.need); });

TEST_F(InstallDeps, OnlyTheMissingPackagesAreInstalledAndEachOnce) {
  Installed("cmake\ng++\nlibsqlite3-dev\n");
  ASSERT_EQ(Run("test corpus build"), 0) << Out();
  EXPECT_EQ(Out(), "install-deps: installing for test corpus build: make libgtest-dev tmux strace "
                   "sqlite3 fpc-source-3.2.2\n");
  EXPECT_EQ(AptCalls(), std::string(kAptOptions) + "update\n" + kAptOptions +
                            "install make libgtest-dev tmux strace sqlite3 fpc-source-3.2.2\n");
}

TEST_F(InstallDeps, NothingMissingFetchesNothingAndSaysNothing) {
  Installed("cmake\nmake\ng++\nlibsqlite3-dev\nlibgtest-dev\ntmux\nstrace\nsqlite3\n");
  EXPECT_EQ(Run("test"), 0);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Run("--check build test"), 0);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Run("--dry-run test"), 0);
  EXPECT_EQ(Out(), "install-deps: nothing to install for test\n");
  EXPECT_EQ(AptCalls(), "");
}

TEST_F(InstallDeps, AnUnknownNeedOrOptionIsAUsageFault) {
  for (const char* arguments : {"", "docs", "--quiet build"}) {
    EXPECT_EQ(Run(arguments), 2) << arguments;
    EXPECT_NE(Out().find("scripts/install-deps.sh [--dry-run]"), std::string::npos) << Out();
  }
  EXPECT_EQ(AptCalls(), "");
}

TEST_F(InstallDeps, AFailedInstallFailsUnlessBestEffort) {
  StandIn("apt-get", std::string(kAptGet) + "case \"$*\" in *' install '*) exit 100;; esac\n");
  EXPECT_EQ(Run("corpus"), 1);
  EXPECT_NE(Out().find("install-deps: could not install fpc-source-3.2.2\n"), std::string::npos)
      << Out();
  EXPECT_EQ(Run("--best-effort corpus"), 0);
  EXPECT_NE(Out().find("install-deps: could not install fpc-source-3.2.2; going on without it"),
            std::string::npos)
      << Out();
}

}  // namespace
