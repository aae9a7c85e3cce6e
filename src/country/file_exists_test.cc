/*
 * Checks that a name is tested for existence by opening it with the tester's current access mode,
 * and that the empty name counts as existing without the file system being asked. A fake file
 * system answers from a map and logs the mode of each request, so the tests can check how an
 * answer was reached as well as the answer.
 */
#include "country/file_exists.h"

#include <gtest/gtest.h>

#include <map>

namespace vinta {
namespace {

// Only the existence test matters here: files by name, some of them read only.
class FakeFiles : public FileSystem {
 public:
  FoundFile Find(const std::string& name, const std::string&) override {
    return FoundFile{name, FileKind::kRegular};
  }
  FoundFile StandardOutput() override { return {}; }
  bool CanOpen(const FoundFile& file, int accessMode) override {
    modes.push_back(accessMode);
    auto found = readOnly.find(file.path);
    // A path missing from the map fails in every mode; one mapped to true opens with mode 0 only.
    return found != readOnly.end() && (accessMode == kOpenReadOnly || !found->second);
  }
  std::unique_ptr<ByteSource> OpenForReading(const FoundFile&, const std::string&) override {
    return nullptr;
  }
  ReadableFile OpenRegularFile(const FoundFile&) override { return {}; }
  std::unique_ptr<ListingTarget> CreateListing(const FoundFile&) override { return nullptr; }

  std::map<std::string, bool> readOnly;
  std::vector<int> modes;
};

TEST(FileExistsTest, OpensWithTheProgramWideMode) {
  FakeFiles files;
  files.readOnly = {{"PROG.PAS", false}, {"LOCKED.PAS", true}};
  FileTester tester(files);
  EXPECT_EQ(tester.FileOpenMode(), kOpenReadWrite);
  EXPECT_TRUE(tester.FileExists("PROG.PAS"));
  EXPECT_FALSE(tester.FileExists("LOCKED.PAS"));
  EXPECT_FALSE(tester.FileExists("MISSING.PAS"));
  tester.SetFileOpenMode(kOpenReadOnly);
  EXPECT_TRUE(tester.FileExists("LOCKED.PAS"));
  EXPECT_EQ(files.modes, (std::vector<int>{2, 2, 2, 0}));
}

TEST(FileExistsTest, EmptyNameIsStandardInput) {
  FakeFiles files;
  FileTester tester(files);
  EXPECT_TRUE(tester.FileExists(""));
  EXPECT_TRUE(files.modes.empty());
}

}  // namespace
}  // namespace vinta
