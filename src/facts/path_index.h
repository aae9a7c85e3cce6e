#pragma once
// Numbers for the scope paths of one source, each path kept once in a list of the caller's.
// The index holds the paths' hashes and numbers only: a path thousands of bytes long is not
// copied to be looked up, and a copy of the index holds nothing of the original's list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vinta {

class PathIndex {
 public:
  /// The number of `path` in `paths`, appended when new; `last` is the number found before,
  /// looked at first (paths come in runs), and is set to the one returned.
  int32_t NumberOf(std::vector<std::string>& paths, std::string_view path, int32_t& last) {
    if (last >= 0 && static_cast<size_t>(last) < paths.size() && paths[static_cast<size_t>(last)] == path) return last;
    size_t hash = std::hash<std::string_view>{}(path);
    auto [from, to] = numbers_.equal_range(hash);
    for (auto at = from; at != to; ++at) {
      if (paths[static_cast<size_t>(at->second)] == path) return last = at->second;
    }
    auto number = static_cast<int32_t>(paths.size());
    paths.emplace_back(path);
    numbers_.emplace(hash, number);
    return last = number;
  }
  void Clear() { numbers_.clear(); }

 private:
  std::unordered_multimap<size_t, int32_t> numbers_;
};

}  // namespace vinta
