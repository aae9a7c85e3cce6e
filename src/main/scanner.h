#pragma once
// The Scanner: names, strings, comments, include directives, brackets, colons and
// semicolons, in the forms of the chosen dialect. It has no loop of its own; the main loop
// calls ReadName when a name begins and ActOnChar in every iteration.

#include <array>

#include "main/run.h"

namespace vinta {

/// The characters of a name: "$", digits, letters and "_".
extern const std::array<bool, 256> kIdentifierChars;

inline constexpr char kQueueFullMessage[] = " constant maxq too small ";

enum class IncludeForm { Dollar, ParenStar, Brace };

/// Reads the whole name from `currentChar` on, records it and holds its reference when a
/// colon may still mark it.
void ReadName(Run& run);
/// Acts on `currentChar`.
void ActOnChar(Run& run);
/// Opens the include file `includeName`, or reports that it cannot.
void StartInclude(Run& run, IncludeForm form);

}  // namespace vinta
