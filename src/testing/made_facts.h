#pragma once
// The facts of a project's sources made by hand, for the tests of the outputs made from
// them.

#include <cstdint>
#include <string>

#include "facts/source_facts.h"

namespace vinta {

/// A reference at `line` and `column` of file `file`, resolved to declaration `target` of
/// source `targetSource` (-1: the source itself), or unresolved.
inline SourceRef MadeRef(int64_t line, int32_t column, int32_t targetSource = -1, int32_t target = -1,
                         int32_t file = 1) {
  SourceRef ref;
  ref.file = file;
  ref.line = line;
  ref.column = column;
  ref.targetSource = targetSource;
  ref.target = target;
  return ref;
}

/// A source at `path` that ran to its end, with no file but itself and no facts yet.
inline SourceFacts MadeSource(std::string path, std::string outputStem = {}, int64_t lines = 0) {
  SourceFacts source;
  source.files = {path};
  source.path = std::move(path);
  source.outputStem = std::move(outputStem);
  source.lines = lines;
  source.ran = true;
  return source;
}

}  // namespace vinta
