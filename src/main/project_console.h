#pragma once
// What a project run shows on the Console: the progress of the reading, the faults found,
// each with its file's path as the run opened it (so that it leads there from the current
// directory), sorted by path and line, and a summary line. Under MESSAGES:GNU the faults go
// to standard error as well, in the same order.

#include <cstddef>
#include <string>
#include <vector>

#include "facts/project_facts.h"
#include "platform/console.h"

namespace vinta {

/// The progress line: " Sources: N of M".
std::string ProgressText(size_t done, size_t total);
/// Shows the progress on a terminal (the line rewritten in place); elsewhere nothing, as the
/// line is written once at the end.
void ShowProgress(Console& console, size_t done, size_t total);
/// The progress line as the reading ends it, after ShowProgress showed the last count.
void EndProgress(Console& console, size_t total);

/// Every fault of the project, sorted by its file's path as opened and line; of one place,
/// in the order of the sources and as each found them.
std::vector<SourceFault> SortedFaults(const ProjectFacts& project);
/// The Console's line of `fault`: " PATH:LINE: TEXT", " PATH: TEXT" for a stop.
std::string FaultLine(const SourceFault& fault);
/// The GNU line of `fault`, with its line end.
std::string GnuFaultLine(const SourceFault& fault);

/// The summary: sources, lines, declarations, the uses resolved across units, the ambiguous
/// and the missing units, the faults.
std::string SummaryText(const ProjectFacts& project, size_t faults);

/// The faults, their GNU lines when `gnu`, and the summary.
void WriteProjectEnd(Console& console, const ProjectFacts& project, bool gnu);

}  // namespace vinta
