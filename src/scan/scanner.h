#pragma once
// The Scanner: names, strings, comments, include directives, brackets, colons and
// semicolons, in the forms of the chosen dialect, over the source and its include file.

#include <string_view>

#include "run/run.h"
#include "scan/include_texts.h"
#include "scan/scan_state.h"

namespace vinta {

inline constexpr char kQueueFullMessage[] = " constant maxq too small ";

/// Scans the whole source, line by line, with the include files it names, from `scan`, a
/// fresh state unless a test set it.
void ScanSource(Run& run, ScanState& scan);

/// Opens the include file `includeName`, or reports that it cannot.
void StartInclude(Run& run, ScanState& scan, IncludeForm form);

}  // namespace vinta
