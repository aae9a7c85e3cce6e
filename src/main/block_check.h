#pragma once
// The BEGIN/END nesting and the bracket balance, with their two Console reports.

#include "platform/console.h"
#include "run/run_state.h"
#include "symbols/block_word.h"

namespace vinta {

inline constexpr char kBlockMessage[] = "??? error in blockstructure, detected at line:";
inline constexpr char kBracketMessage[] = "??? error in bracket structure, detected at line: ";

/// Inside BEGIN..END, brackets still open are reported once and forgotten.
void BracketCheck(RunState& state, Console& console);
/// Acts on a reserved word that plays `word`.
void ActOnBlockWord(RunState& state, Console& console, BlockWord word);

}  // namespace vinta
