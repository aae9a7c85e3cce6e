#pragma once
// The Scanner: names, strings, comments, include directives, brackets, colons and
// semicolons, in the forms of the chosen dialect. It has no loop of its own; the main loop
// calls ReadName when a name begins and ActOnChar in every iteration.

#include <array>
#include <cstdint>

#include "main/run.h"

namespace vinta {

/// The characters of a name: "$", digits, letters and "_".
extern const std::array<bool, 256> kIdentifierChars;

inline constexpr char kQueueFullMessage[] = " constant maxq too small ";

enum class IncludeForm { Dollar, ParenStar, Brace };

/// Reads the whole name from `currentChar` on, records it and holds its reference when a
/// colon may still mark it.
void ReadName(Run& run);
/// What a character asks of ActOnChar: most do nothing or only clear the PendingQueue.
enum CharAction : uint8_t { kActNothing, kActClear, kActSpecial };
extern const std::array<uint8_t, 256> kCharActions;

/// Acts on a `currentChar` whose action is kActSpecial.
void ActOnSpecialChar(Run& run);

/// Acts on `currentChar`.
inline void ActOnChar(Run& run) {
  RunState& s = run.state;
  switch (kCharActions[s.currentChar]) {
    case kActNothing:
      return;
    case kActClear:
      if (s.bracketDepth == 0) s.pendingCount = 0;
      return;
    default:
      ActOnSpecialChar(run);
  }
}
/// The main loop's steps over the rest of the held source line, while no include file is
/// open: there NextChar has each character at hand, and the characters that ActOnChar
/// would only pass or let clear the PendingQueue need no step of their own.
void ScanHeldLine(Run& run);

/// Opens the include file `includeName`, or reports that it cannot.
void StartInclude(Run& run, IncludeForm form);

}  // namespace vinta
