#pragma once
// The run from start to end: reset, set-up, the main loop and the end of the run.

#include <string_view>

#include "run/run.h"

namespace vinta {

inline constexpr char kFatalPrefix[] = " *** VINTA ERROR *** ";
inline constexpr char kOverflowWarning[] = "***** warning: hash table overflow at line: ";

void ResetRunState(Run& run);
void RunMainLoop(Run& run);
void EndOfRun(Run& run);
/// kFatalPrefix and the message on the Console; ends the program.
[[noreturn]] void FatalError(Run& run, std::string_view message);

/// A whole run; the result is the exit code. Nothing escapes it.
int RunProgram(Services& services);

}  // namespace vinta
