#pragma once
// A project's sources, each with its facts, and what the resolution across units found.

#include <cstdint>
#include <vector>

#include "facts/source_facts.h"

namespace vinta {

struct ProjectFacts {
  /// In the byte order of their paths: the project numbers its sources so, whatever the
  /// order their runs ended in.
  std::vector<SourceFacts> sources;
  /// Units named by a uses clause that were found more than once at the same step of the
  /// search, each counted once.
  int64_t ambiguousUnits = 0;
  /// Units named by a uses clause and found nowhere, each counted once.
  int64_t missingUnits = 0;
  /// Uses resolved in another source.
  int64_t crossResolved = 0;
};

}  // namespace vinta
