#pragma once
// The run from start to end: reset, set-up, the main loop and the end of the run.

#include <string_view>

#include "run/fatal_error.h"
#include "run/run.h"

namespace vinta {

void ResetRunState(Run& run);
void RunMainLoop(Run& run);
void EndOfRun(Run& run);

/// A whole run; the result is the exit code. Nothing escapes it.
int RunProgram(Services& services);

}  // namespace vinta
