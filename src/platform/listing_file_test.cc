/*
 * Runs listings through OpenListingFile on a real file system and checks which names and bytes
 * stand in the directory while they are written, after a commit, after being given up and after a
 * signal. The fixture gives each of its tests a fresh directory tree and removes it afterwards.
 * Cases that end the process, drop privileges or replace the standard output run in a forked child
 * through InChild, which reports back only by exit status, though the files it leaves can still be
 * checked in the parent. Parameterised suites repeat the same checks with unnamed and with named
 * temporary files.
 */
#include "platform/listing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/cleanup.h"

namespace vinta {
namespace {

namespace fs = std::filesystem;

// The CR LF endings show up any newline translation, since the files are written and read back in
// binary and compared byte for byte.
constexpr char kOld[] = "old listing\r\n";
constexpr char kNew[] = "new listing\r\n";
// The user that a child run as root drops to, so that permissions count.
constexpr uid_t kUnprivilegedUser = 65534;

// A file that cannot be opened reads as an empty string, which matches neither kOld nor kNew.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An unnamed file has no directory entry and so does not appear here, while a named temporary file
// does.
std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

/// True when `directory` can hold unnamed files.
bool TakesUnnamedFiles(const fs::path& directory) {
  int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

/// Runs `body` in a child process, as an unprivileged user when `unprivileged` and root; the
/// child's failures fail the test. `signalled` is the signal that must end the child, if any.
void InChild(const std::function<void()>& body, bool unprivileged = false, int signalled = 0) {
  // The child gets a copy of the stdio buffers, so text still waiting in them could be printed
  // twice.
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The groups go first and the user last, because a process that has given up root may no
    // longer change its groups.
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 || setuid(kUnprivilegedUser) != 0)) {
      _exit(127);
    }
    body();
    // Failures recorded in the child stay in its own memory, so only this status carries them to
    // the parent. _exit also skips the fixture's TearDown, which would remove the directory the
    // parent still has to look at.
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (signalled != 0) {
    // The interrupt handler is expected to exit by itself with 128 plus the signal, 143 for
    // SIGTERM (15). A body that runs on past its raise ends with 0 or 1 and fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signalled) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

class ListingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vinta-listing-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The listing's directory lies one level down, so that a test can rename it or put another
    // beside it within the same tree.
    dir_ = root_ / "out";
    fs::create_directory(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      // A test may leave a directory read-only, and its entries could not be removed then.
      if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }
    fs::remove_all(root_, ignored);
  }
  /// The listing out/out.vnl as found, with an old one in place when `old`.
  FoundFile Listing(bool old) const {
    if (old) std::ofstream(dir_ / "out.vnl", std::ios::binary) << kOld;
    return FoundFile{(dir_ / "out.vnl").string(), old ? FileKind::kRegular : FileKind::kMissing};
  }
  void SkipWithoutUnnamedFiles(TemporaryFiles temporaries) {
    if (temporaries == TemporaryFiles::kUnnamedWherePossible && !TakesUnnamedFiles(dir_)) {
      GTEST_SKIP() << "the file system of " << dir_ << " has no unnamed files (O_TMPFILE)";
    }
  }

  fs::path root_;
  fs::path dir_;
  std::vector<FileFault> leftBehind_;
};

struct TemporaryCase {
  const char* label;
  TemporaryFiles temporaries;
  bool old;               // an old listing stands in place
  bool moved;             // the directory is renamed while the listing is written
  bool committed;         // else the listing is given up
  size_t namesWhileWriting;  // the directory's entries beside the old listing meanwhile
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TemporaryCase& c, std::ostream* out) { *out << c.label; }

// Shares its name with the class under test; both stand in unnamed namespaces, so they do not
// clash.
class TemporaryListing : public ListingFileTest, public testing::WithParamInterface<TemporaryCase> {};

TEST_P(TemporaryListing, LeavesTheListingOrTheOldFileAndNothingElse) {
  const TemporaryCase& c = GetParam();
  SkipWithoutUnnamedFiles(c.temporaries);
  std::unique_ptr<ListingTarget> listing = OpenListingFile(Listing(c.old), leftBehind_, c.temporaries);
  ASSERT_TRUE(listing->Write(kNew, sizeof kNew - 1));
  // NamedReplacing expects 1 + 1 = 2 names, the temporary file and the old listing;
  // UnnamedReplacing expects 0 + 1.
  EXPECT_EQ(Names(dir_).size(), c.namesWhileWriting + (c.old ? 1 : 0));
  fs::path directory = dir_;
  if (c.moved) {
    directory = root_ / "moved";
    // The listing must still reach its files after this, which works because it goes through the
    // directory's open descriptor and not its path.
    fs::rename(dir_, directory);
  }
  if (c.committed) listing->Commit();
  // Without a commit the destructor gives the listing up, and this is where a named temporary file
  // is removed.
  listing.reset();
  std::set<std::string> expected;
  if (c.old || c.committed) expected.insert("out.vnl");
  EXPECT_EQ(Names(directory), expected);
  if (c.old || c.committed) {
    EXPECT_EQ(Read(directory / "out.vnl"), c.committed ? kNew : kOld);
  }
  EXPECT_TRUE(leftBehind_.empty());
}

constexpr auto kUnnamed = TemporaryFiles::kUnnamedWherePossible;
constexpr auto kNamed = TemporaryFiles::kNamedOnly;

INSTANTIATE_TEST_SUITE_P(
    Listings, TemporaryListing,
    testing::Values(TemporaryCase{"UnnamedNew", kUnnamed, false, false, true, 0},
                    TemporaryCase{"UnnamedReplacing", kUnnamed, true, false, true, 0},
                    TemporaryCase{"UnnamedGivenUp", kUnnamed, true, false, false, 0},
                    TemporaryCase{"UnnamedInARenamedDirectory", kUnnamed, true, true, true, 0},
                    TemporaryCase{"NamedNew", kNamed, false, false, true, 1},
                    TemporaryCase{"NamedReplacing", kNamed, true, false, true, 1},
                    TemporaryCase{"NamedGivenUp", kNamed, true, false, false, 1},
                    TemporaryCase{"NamedInARenamedDirectory", kNamed, true, true, true, 1},
                    TemporaryCase{"NamedGivenUpInARenamedDirectory", kNamed, true, true, false, 1}),
    [](const testing::TestParamInfo<TemporaryCase>& info) { return info.param.label; });

TEST_F(ListingFileTest, NamedTemporaryThatCannotBeRemovedIsNamed) {
  std::ofstream(dir_ / "out.vnl", std::ios::binary) << kOld;
  // Root passes over permission checks, so the child drops to another user. That user must own the
  // tree: mkdtemp lets only the owner in, only the owner may chmod the directory, and the old
  // listing has to be writable to be replaced.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(root_.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    ASSERT_EQ(chown(dir_.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    ASSERT_EQ(chown((dir_ / "out.vnl").c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  }
  InChild(
      [&] {
        FoundFile file{(dir_ / "out.vnl").string(), FileKind::kRegular};
        auto listing = OpenListingFile(file, leftBehind_, kNamed);
        ASSERT_TRUE(listing->Write(kNew, sizeof kNew - 1));
        // Removing a name needs write permission on its directory, so the destructor's unlinkat
        // fails from here on.
        ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
        listing.reset();
        // Checked inside the child, as the parent's leftBehind_ is a separate copy that stays
        // empty.
        ASSERT_EQ(leftBehind_.size(), 1u);
        const FileFault& left = leftBehind_[0];
        EXPECT_EQ(left.code, kAccessDenied);
        EXPECT_EQ(left.reason, "not removed: Permission denied");
        EXPECT_EQ(fs::path(left.name).parent_path(), dir_);
        EXPECT_TRUE(fs::exists(left.name)) << left.name;
        EXPECT_EQ(Read(dir_ / "out.vnl"), kOld);
      },
      true);
}

class InterruptedListing : public ListingFileTest, public testing::WithParamInterface<TemporaryFiles> {};

TEST_P(InterruptedListing, LeavesTheOldListingAlone) {
  SkipWithoutUnnamedFiles(GetParam());
  InChild(
      [&] {
        // Installed in the child only, so the test process keeps its own signal handling.
        InstallInterruptHandlers();
        auto listing = OpenListingFile(Listing(true), leftBehind_, GetParam());
        ASSERT_TRUE(listing->Write(kNew, sizeof kNew - 1));
        raise(SIGTERM);
      },
      false, SIGTERM);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"out.vnl"});
  EXPECT_EQ(Read(dir_ / "out.vnl"), kOld);
}

TEST_F(ListingFileTest, InterruptRemovesEveryTemporaryListingBeingWritten) {
  // A project writes a listing on each of its threads; an interrupt must find them all.
  constexpr int kListings = 5;
  InChild(
      [&] {
        InstallInterruptHandlers();
        std::vector<std::unique_ptr<ListingTarget>> listings;
        for (int i = 0; i < kListings; ++i) {
          FoundFile file{(dir_ / ("out" + std::to_string(i) + ".vnl")).string(), FileKind::kMissing};
          listings.push_back(OpenListingFile(file, leftBehind_, TemporaryFiles::kNamedOnly));
          ASSERT_TRUE(listings.back()->Write(kNew, sizeof kNew - 1));
        }
        // One that ended gives its place back, and is not removed.
        listings.front()->Commit();
        // One committed listing and four temporary files make five names.
        ASSERT_EQ(Names(dir_).size(), size_t{kListings});
        raise(SIGTERM);
      },
      false, SIGTERM);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"out0.vnl"});
}

// Needs every slot free at the start, so listings made earlier in this process must have given
// theirs back. The directory -1 and the name "x" are only stored, as no interrupt comes.
TEST(TemporaryListingSlots, AreTakenOnceAndGivenBack) {
  std::vector<int> slots;
  for (int i = 0; i < kTemporarySlots; ++i) slots.push_back(RememberTemporaryListing(-1, "x"));
  EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), size_t{kTemporarySlots});
  EXPECT_EQ(RememberTemporaryListing(-1, "x"), -1);
  ForgetTemporaryListing(slots[7]);
  // With the table otherwise full, the slot just given back is the only one that can be handed
  // out.
  EXPECT_EQ(RememberTemporaryListing(-1, "x"), slots[7]);
  for (int slot : slots) ForgetTemporaryListing(slot);
  // All slots are free again, so this refusal comes from the length of the name and not from a
  // full table.
  EXPECT_EQ(RememberTemporaryListing(-1, std::string(4096, 'n').c_str()), -1);
}

INSTANTIATE_TEST_SUITE_P(Listings, InterruptedListing, testing::Values(kUnnamed, kNamed),
                         [](const testing::TestParamInfo<TemporaryFiles>& info) {
                           return info.param == kNamed ? "Named" : "Unnamed";
                         });

class SpooledStandardOutput : public ListingFileTest, public testing::WithParamInterface<TemporaryFiles> {};

TEST_P(SpooledStandardOutput, IsWrittenAtTheEndFromAFileWithoutAName) {
  fs::path spool = root_ / "spool";
  fs::create_directory(spool);
  std::ofstream(dir_ / "log.txt", std::ios::binary) << kOld;
  InChild([&] {
    // Set in the child, so the parent's environment stays as it was; the spool directory starts
    // empty, and a name left in it would show.
    setenv("TMPDIR", spool.c_str(), 1);
    // Opened for appending, as a shell does for ">>", so the new text must land behind the old.
    int log = open((dir_ / "log.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    // From here on whatever the child prints to its standard output goes into the log as well.
    ASSERT_EQ(dup2(log, STDOUT_FILENO), STDOUT_FILENO);
    close(log);
    FoundFile output{"standard output", FileKind::kRegular, true};
    auto listing = OpenListingFile(output, leftBehind_, GetParam());
    ASSERT_TRUE(listing->Write(kNew, sizeof kNew - 1));
    EXPECT_EQ(Read(dir_ / "log.txt"), kOld);
    // Holds for the named kind too, because OpenSpool unlinks the name as soon as the file is
    // open.
    EXPECT_TRUE(Names(spool).empty());
    listing->Commit();
  });
  EXPECT_EQ(Read(dir_ / "log.txt"), std::string(kOld) + kNew);
}

INSTANTIATE_TEST_SUITE_P(Listings, SpooledStandardOutput, testing::Values(kUnnamed, kNamed),
                         [](const testing::TestParamInfo<TemporaryFiles>& info) {
                           return info.param == kNamed ? "Named" : "Unnamed";
                         });

}  // namespace
}  // namespace vinta
