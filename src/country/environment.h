#pragma once
// Read access to the environment block: strings NAME=value, each ended by a zero byte, the
// run ended by a second zero byte, then a 16-bit count word and the program's full path.

#include <string>
#include <string_view>
#include <vector>

#include "country/case_tables.h"

namespace vinta {

/// Longest text that holds a path or an environment string.
inline constexpr size_t kPathCapacity = 4095;

class Environment {
 public:
  explicit Environment(std::string block) : block_(std::move(block)) {}

  /// Number of strings in the block; at least 1 (an empty block holds one empty string).
  int EnvironmentCount() const;
  /// The index-th string (from 1), whole; empty outside 1 to EnvironmentCount().
  std::string EnvironmentString(int index) const;
  /// The value of the first string that begins with `name` upper-cased; empty when none.
  std::string EnvironmentValue(std::string_view name, const CaseTables& tables) const;
  /// The value of the variable named exactly `name`, ignoring case; empty when none.
  std::string VariableValue(std::string_view name, const CaseTables& tables) const;
  /// The program's full path, behind the pair of zero bytes and the count word.
  std::string ProgramPath() const;

 private:
  std::string block_;
};

/// Builds a block from NAME=value strings (each name upper-cased through `tables`, as the
/// original shell stored them) and the program's path.
std::string BuildEnvironmentBlock(const std::vector<std::string>& variables,
                                  const std::string& programPath, const CaseTables& tables);

}  // namespace vinta
