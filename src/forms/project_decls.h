#pragma once
// What the project's outputs tell of its declarations beside the facts themselves: how
// many uses each has across the project, and the order the project's index gives them.

#include <cstdint>
#include <vector>

#include "facts/project_facts.h"

namespace vinta {

/// For each source of `project`, by its number, the uses of each of its declarations, in
/// its own files and in the other sources.
std::vector<std::vector<int64_t>> CountUses(const ProjectFacts& project);

/// The uses of source `number` of the project, `source`, resolved in another source.
int64_t CrossUses(const SourceFacts& source, int32_t number);

/// A declaration of the project: its source's number and its place in that source's decls.
struct ProjectDecl {
  int32_t source;
  int32_t decl;
};

/// Every declaration of the project in the order of the index: by name, ASCII letters
/// folded to upper case and the bytes compared, then by source and by place in it.
std::vector<ProjectDecl> IndexOrder(const ProjectFacts& project);

}  // namespace vinta
