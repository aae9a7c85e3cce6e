#pragma once
// The BEGIN/END nesting and the bracket balance, with their two Console reports.

#include "platform/console.h"
#include "run/fault_listener.h"
#include "run/form_writer.h"
#include "run/run_state.h"
#include "symbols/block_word.h"

namespace vinta {

inline constexpr char kBlockMessage[] = "??? error in blockstructure, detected at line:";
inline constexpr char kBracketMessage[] = "??? error in bracket structure, detected at line: ";

/// Inside BEGIN..END, brackets still open are reported once and forgotten. A form and a
/// fault listener, when given, are told of each report as well, the listener of the token
/// at `faultPosition`.
void BracketCheck(RunState& state, Console& console, FormWriter* form = nullptr, FaultListener* faults = nullptr);
/// Acts on a reserved word that plays `word`.
void ActOnBlockWord(RunState& state, Console& console, BlockWord word, FormWriter* form = nullptr,
                    FaultListener* faults = nullptr);

}  // namespace vinta
