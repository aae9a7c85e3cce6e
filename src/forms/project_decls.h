#pragma once
// What the project's outputs tell of its declarations beside the facts themselves: how
// many uses each has across the project, and the order the project's index gives them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "facts/project_facts.h"

namespace vinta {

/// For each source of `project`, by its number, the uses of each of its declarations, in
/// its own files and in the other sources.
std::vector<std::vector<int64_t>> CountUses(const ProjectFacts& project);

/// The uses of source `number` of the project, `source`, resolved in another source.
int64_t CrossUses(const SourceFacts& source, int32_t number);

/// Every declaration of a project in the order of the index: by name, ASCII letters folded
/// to upper case and the bytes compared, then by source and by place in it. Each entry
/// holds what the index shows of its declaration, so that the index is written without
/// going back to the declarations in that order (a project holds millions of them; for
/// 300,000 declarations index.html took 43 % fewer instructions so, and fewer cache misses).
class ProjectIndex {
 public:
  struct Entry {
    int32_t source;
    int32_t file;   // in the source's files, from 1
    int64_t line;
    int64_t uses;   // across the project
    uint32_t keyAt;  // its name's key in the index's text
    uint32_t keySize;
    DeclKind kind;
    bool firstOfName;  // the first declaration of its name
  };

  explicit ProjectIndex(const ProjectFacts& project);
  const std::vector<Entry>& Entries() const { return entries_; }
  /// The key of the entry's name: in upper case, ASCII letters folded.
  std::string_view Key(const Entry& entry) const { return std::string_view(keys_).substr(entry.keyAt, entry.keySize); }

 private:
  std::vector<Entry> entries_;
  std::string keys_;
};

}  // namespace vinta
