#include "facts/path_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vinta {
namespace {

TEST(PathIndexTest, EachPathIsNumberedOnceInTheOrderFirstMet) {
  const std::string deep = "u." + std::string(4000, 'r');
  // Runs of one path, a path back after others, the empty path, a long one.
  const std::vector<std::string> told = {"u", "u", "u.T", "", "u.T", "u", deep, "u.T.M", deep, "", "u.T.M"};
  const std::vector<int32_t> numbers = {0, 0, 1, 2, 1, 0, 3, 4, 3, 2, 4};
  PathIndex index;
  std::vector<std::string> paths;
  int32_t last = -1;
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(index.NumberOf(paths, told[i], last), numbers[i]) << i;
    EXPECT_EQ(last, numbers[i]);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"u", "u.T", "", deep, "u.T.M"}));

  // A copy of the index and its list goes on without the original.
  PathIndex copy = index;
  std::vector<std::string> copiedPaths = paths;
  index.Clear();
  paths.clear();
  int32_t copyLast = -1;
  EXPECT_EQ(copy.NumberOf(copiedPaths, deep, copyLast), 3);
  EXPECT_EQ(copy.NumberOf(copiedPaths, "v", copyLast), 5);
}

}  // namespace
}  // namespace vinta
