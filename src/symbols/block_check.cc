/*
 * Tracks block nesting and bracket balance on counters in RunState. BlockWordOf turns a padded key
 * into a BlockWord, ActOnBlockWord moves beginDepth and recordDepth for it, and BracketCheck
 * reports an unbalanced bracketDepth at the words that end an expression or a block.
 */
#include "symbols/block_check.h"

#include <cstring>

namespace vinta {

namespace {

bool KeyIs(const NameKey& key, const char (&word)[kNameKeyLength + 1]) {
  return std::memcmp(key.data(), word, kNameKeyLength) == 0;
}

}  // namespace

void BracketCheck(RunState& state, Console& console) {
  if (state.beginDepth > 0 && state.bracketDepth != 0) {
    console.Write(kBracketMessage);
    console.WriteNumber(state.lineNumber, 6);
    console.EndLine();
    state.bracketDepth = 0;
  }
}

BlockWord BlockWordOf(const NameKey& key) {
  if (KeyIs(key, "BEGIN       ")) return BlockWord::Begin;
  if (KeyIs(key, "END         ")) return BlockWord::End;
  if (KeyIs(key, "THEN        ") || KeyIs(key, "ELSE        ") || KeyIs(key, "DO          ") ||
      KeyIs(key, "OF          ") || KeyIs(key, "UNTIL       ")) {
    return BlockWord::ClosesBrackets;
  }
  if (KeyIs(key, "RECORD      ")) return BlockWord::Record;
  if (KeyIs(key, "CASE        ")) return BlockWord::Case;
  return BlockWord::None;
}

void ActOnBlockWord(RunState& state, Console& console, BlockWord word) {
  switch (word) {
    case BlockWord::None:
      break;
    case BlockWord::Begin:
      // Raised first, so brackets left open in the declarations are reported here.
      ++state.beginDepth;
      BracketCheck(state, console);
      break;
    case BlockWord::End:
      // In BEGIN CASE x OF ... END END the CASE has left recordDepth at 1, so the first END takes
      // that to 0 and the second takes beginDepth from 1 to 0.
      if (state.recordDepth > 0) {
        --state.recordDepth;
      } else if (state.beginDepth > 0) {
        // Checked before the depth drops: at the outermost END beginDepth would already be 0, and
        // BracketCheck would stay silent.
        BracketCheck(state, console);
        --state.beginDepth;
      } else {
        // Neither counter moves for a surplus END, so both stay at zero or above.
        console.Write(kBlockMessage);
        console.WriteNumber(state.lineNumber, 6);
        console.EndLine();
      }
      break;
    case BlockWord::ClosesBrackets:
      BracketCheck(state, console);
      break;
    case BlockWord::Record:
      ++state.recordDepth;
      break;
    case BlockWord::Case:
      // Outside BEGIN..END a CASE is a record's variant part, closed by the record's END.
      if (state.beginDepth > 0) ++state.recordDepth;
      break;
  }
}

}  // namespace vinta
