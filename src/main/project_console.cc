#include "main/project_console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/gnu_messages.h"
#include "platform/shown_name.h"

namespace vinta {

namespace {

constexpr char kGnuStop[] = ": error: ";
constexpr char kSourcesLabel[] = " Sources: ";

/// The file of a fault as the run opened it: the path that a person or an editor follows
/// from the current directory.
const std::string& OpenedPath(const SourceFault& fault) { return fault.opened.empty() ? fault.path : fault.opened; }

/// The progress line: " Sources: N of M".
std::string ProgressText(size_t done, size_t total) {
  return kSourcesLabel + std::to_string(done) + " of " + std::to_string(total);
}

/// Every fault of the project, sorted by its file's path as opened and line; of one place,
/// in the order of the sources and as each found them.
std::vector<SourceFault> SortedFaults(const ProjectFacts& project) {
  std::vector<SourceFault> faults;
  for (const SourceFacts& source : project.sources) {
    faults.insert(faults.end(), source.faults.begin(), source.faults.end());
  }
  std::stable_sort(faults.begin(), faults.end(), [](const SourceFault& a, const SourceFault& b) {
    if (OpenedPath(a) != OpenedPath(b)) return OpenedPath(a) < OpenedPath(b);
    return a.line < b.line;
  });
  return faults;
}

/// The Console's line of `fault`: " PATH:LINE: TEXT", " PATH: TEXT" for a stop.
std::string FaultLine(const SourceFault& fault) {
  std::string line(1, ' ');
  line += ShownName(OpenedPath(fault));
  line += ':';
  if (fault.line > 0) {
    line += std::to_string(fault.line);
    line += ':';
  }
  line += ' ';
  line += GnuText(fault.text);
  return line;
}

/// The GNU line of `fault`, with its line end.
std::string GnuFaultLine(const SourceFault& fault) {
  if (fault.line > 0) return GnuLine(FaultPlace{OpenedPath(fault), fault.line, fault.column}, fault.text);
  std::string line = ShownName(OpenedPath(fault));
  line += kGnuStop;
  line += GnuText(fault.text);
  line += '\n';
  return line;
}

/// The summary: sources, lines, declarations, the uses resolved across units, the ambiguous
/// and the missing units, the faults.
std::string SummaryText(const ProjectFacts& project, size_t faults) {
  int64_t lines = 0;
  size_t declarations = 0;
  for (const SourceFacts& source : project.sources) {
    lines += source.lines;
    declarations += source.decls.size();
  }
  return kSourcesLabel + std::to_string(project.sources.size()) + "   Lines: " + std::to_string(lines) +
         "   Declarations: " + std::to_string(declarations) + "   Across units: " +
         std::to_string(project.crossResolved) + " uses resolved, " + std::to_string(project.ambiguousUnits) +
         " units ambiguous, " + std::to_string(project.missingUnits) + " missing   Faults: " +
         std::to_string(faults);
}

}  // namespace

void ShowProgress(Console& console, size_t done, size_t total) {
  if (!console.OnTerminal()) return;
  console.Write('\r');
  console.Write(ProgressText(done, total));
  console.Flush();
}

void EndProgress(Console& console, size_t total) {
  // A terminal shows the last progress already.
  if (console.OnTerminal()) {
    console.EndLine();
  } else {
    console.WriteLine(ProgressText(total, total));
  }
}

void WriteProjectEnd(Console& console, const ProjectFacts& project, bool gnu) {
  std::vector<SourceFault> faults = SortedFaults(project);
  for (const SourceFault& fault : faults) console.WriteLine(FaultLine(fault));
  if (gnu && !faults.empty()) {
    std::string lines;
    for (const SourceFault& fault : faults) lines += GnuFaultLine(fault);
    // A screen that refuses them has nobody to tell; the run's status still says it.
    console.WriteLinesToScreen(lines);
  }
  console.WriteLine(SummaryText(project, faults.size()));
}

}  // namespace vinta
