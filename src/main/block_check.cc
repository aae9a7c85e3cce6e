#include "main/block_check.h"

namespace vinta {


void BracketCheck(RunState& state, Console& console) {
  if (state.beginDepth > 0 && state.bracketDepth != 0) {
    console.Write(kBracketMessage);
    console.WriteNumber(state.lineNumber, 6);
    console.EndLine();
    state.bracketDepth = 0;
  }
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
      if (state.recordDepth > 0) {
        --state.recordDepth;
      } else if (state.beginDepth > 0) {
        BracketCheck(state, console);
        --state.beginDepth;
      } else {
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
