#pragma once
// What a project run shows on the Console: the progress of the reading, the faults found,
// each with its file's path as the run opened it (so that it leads there from the current
// directory), sorted by path and line, and a summary line. Under MESSAGES:GNU the faults go
// to standard error as well, in the same order.

#include <cstddef>

#include "facts/project_facts.h"
#include "platform/console.h"

namespace vinta {

/// Shows the progress on a terminal (the line rewritten in place); elsewhere nothing, as the
/// line is written once at the end.
void ShowProgress(Console& console, size_t done, size_t total);
/// The progress line as the reading ends it, after ShowProgress showed the last count.
void EndProgress(Console& console, size_t total);

/// The faults, their GNU lines when `gnu`, and the summary.
void WriteProjectEnd(Console& console, const ProjectFacts& project, bool gnu);

}  // namespace vinta
