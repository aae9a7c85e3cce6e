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
/// The part a reserved word plays in BlockCheck; THEN, ELSE, DO, OF and UNTIL close brackets.
enum class BlockWord : uint8_t { None, Begin, End, ClosesBrackets, Record, Case };

/// The part of the word with this key, known once when the word is entered.
BlockWord BlockWordOf(const NameKey& key);
/// Acts on a reserved word that plays `word`.
void ActOnBlockWord(RunState& state, Console& console, BlockWord word);
/// Acts on the reserved words BEGIN, END, THEN, ELSE, DO, OF, UNTIL, RECORD and CASE.
inline void BlockCheck(RunState& state, Console& console, const NameKey& key) {
  ActOnBlockWord(state, console, BlockWordOf(key));
}

}  // namespace vinta
