#pragma once
// The BEGIN/END nesting and the bracket balance, with their two Console reports.

#include "main/run_state.h"
#include "platform/console.h"
#include "symbols/symbol_types.h"

namespace vinta {

inline constexpr char kBlockMessage[] = "??? error in blockstructure, detected at line:";
inline constexpr char kBracketMessage[] = "??? error in bracket structure, detected at line: ";

/// Inside BEGIN..END, brackets still open are reported once and forgotten.
void BracketCheck(RunState& state, Console& console);
/// Acts on the reserved words BEGIN, END, THEN, ELSE, DO, OF, UNTIL, RECORD and CASE.
void BlockCheck(RunState& state, Console& console, const NameKey& key);

}  // namespace vinta
