#pragma once
// The run from start to end: reset, set-up, the main loop and the end of the run.

#include <string_view>

#include "run/fatal_error.h"
#include "run/run.h"
#include "scan/scan_state.h"

namespace vinta {

void ResetRunState(Run& run);
/// Scans the source in its dialect; dialects 1 to 5 from `scan`, fresh for each run.
void RunMainLoop(Run& run, ScanState& scan);
void EndOfRun(Run& run);

/// A whole run; the result is the exit code. Nothing escapes it.
int RunProgram(Services& services);

}  // namespace vinta
