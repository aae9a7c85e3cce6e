/*
 * Checks both functions against the live test process, whose environment the first test changes
 * for a moment.
 */
#include "platform/process_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

namespace vinta {
namespace {

TEST(ProcessEnvironmentTest, HoldsTheVariablesOfTheProcess) {
  // The value has an equals sign of its own: the entry must come back whole.
  ASSERT_EQ(setenv("VINTA_PROBE", "a=b", 1), 0);
  std::vector<std::string> variables = ProcessEnvironment();
  EXPECT_NE(std::find(variables.begin(), variables.end(), "VINTA_PROBE=a=b"), variables.end());
  unsetenv("VINTA_PROBE");
}

TEST(ProcessEnvironmentTest, ExecutablePathIsAbsolute) {
  std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
}

}  // namespace
}  // namespace vinta
