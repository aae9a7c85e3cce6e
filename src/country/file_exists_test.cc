#include "country/file_exists.h"

#include <gtest/gtest.h>

#include <map>

namespace vinta {
namespace {

// Only the existence test matters here: files by name, some of them read only.
class FakeFiles : public FileSystem {
 public:
  bool CanOpen(const std::string& name, int accessMode) override {
    modes.push_back(accessMode);
    auto file = readOnly.find(name);
    return file != readOnly.end() && (accessMode == kOpenReadOnly || !file->second);
  }
  std::unique_ptr<ByteSource> OpenForReading(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::unique_ptr<ListingTarget> CreateListing(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::string DiskName(const std::string&, const std::string&) override { return {}; }
  bool IsDevice(const std::string&) override { return false; }
  bool SameFile(const std::string&, const std::string&) override { return false; }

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
