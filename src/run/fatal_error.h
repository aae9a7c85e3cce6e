#pragma once
// The fatal stop that every part of a run may come to: kFatalPrefix and the message on the
// Console, and the program ends with status 1.

#include <string_view>

#include "run/run.h"

namespace vinta {

inline constexpr char kFatalPrefix[] = " *** VINTA ERROR *** ";
/// The stop of a listing that would replace a file the run reads.
inline constexpr char kFileNameClash[] = " FileName Clash";

/// kFatalPrefix and the message on the Console, on a line of its own; ends the program.
[[noreturn]] void FatalError(Run& run, std::string_view message);

}  // namespace vinta
