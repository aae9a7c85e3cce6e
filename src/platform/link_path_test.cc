/*
 * Runs FollowLinks over real symbolic links. Each case lays its links in a fresh scratch directory
 * that holds a/b, walks one path from there and compares where it ends. The walk needs no file at
 * its end, so no case creates one.
 */
#include "platform/link_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vinta {
namespace {

namespace fs = std::filesystem;

struct WalkCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> links;  // name, text
  const char* path;      // relative to the scratch directory
  const char* expected;  // relative to it unless absolute; nullptr for a broken walk
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.label; }

class FollowLinksTest : public testing::TestWithParam<WalkCase> {};

TEST_P(FollowLinksTest, EndsOnThePathWithNoLinkInIt) {
  const WalkCase& c = GetParam();
  std::string pattern = (fs::temp_directory_path() / "vinta-links-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // The temporary directory may itself lie behind a link; the walk would resolve that too, and its
  // result would no longer begin with root.
  fs::path root = fs::canonical(pattern);
  fs::create_directories(root / "a/b");
  for (const auto& [name, text] : c.links) fs::create_symlink(text, root / name);
  LinkWalk walk = FollowLinks((root / c.path).string());
  EXPECT_FALSE(walk.foreignLink);
  // LoopOfLinks goes round between "one" and "two" until the 41st link exceeds the walk's bound of
  // 40.
  EXPECT_EQ(walk.broken, c.expected == nullptr);
  if (c.expected != nullptr) {
    // Joining an absolute path drops root, so "/dev/null" is compared as it stands.
    EXPECT_EQ(walk.path, (root / c.expected).string());
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Links, FollowLinksTest,
    testing::Values(
        WalkCase{"NoLink", {}, "a/b/out.vnl", "a/b/out.vnl"},
        WalkCase{"ChainOfLinks", {{"one", "two"}, {"two", "a/b/out.vnl"}}, "one", "a/b/out.vnl"},
        // ".." behind a link to a directory leaves the directory the link leads to.
        WalkCase{"ParentOfALinkedDirectory", {{"deep", "a/b"}}, "deep/../out.vnl", "a/out.vnl"},
        WalkCase{"LinkInsideALinkedDirectory", {{"deep", "a/b"}, {"a/b/out.vnl", "../report"}},
                 "deep/out.vnl", "a/report"},
        WalkCase{"LinkToAnAbsolutePath", {{"out.vnl", "/proc/../dev/null"}}, "out.vnl", "/dev/null"},
        WalkCase{"LoopOfLinks", {{"one", "two"}, {"two", "one"}}, "one", nullptr}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.label; });

}  // namespace
}  // namespace vinta
