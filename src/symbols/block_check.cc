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

void BlockCheck(RunState& state, Console& console, const NameKey& key) {
  if (KeyIs(key, "BEGIN       ")) {
    // Raised first, so brackets left open in the declarations are reported here.
    ++state.beginDepth;
    BracketCheck(state, console);
  } else if (KeyIs(key, "END         ")) {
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
  } else if (KeyIs(key, "THEN        ") || KeyIs(key, "ELSE        ") || KeyIs(key, "DO          ") ||
             KeyIs(key, "OF          ") || KeyIs(key, "UNTIL       ")) {
    BracketCheck(state, console);
  } else if (KeyIs(key, "RECORD      ")) {
    ++state.recordDepth;
  } else if (KeyIs(key, "CASE        ")) {
    // Outside BEGIN..END a CASE is a record's variant part, closed by the record's END.
    if (state.beginDepth > 0) ++state.recordDepth;
  }
}

}  // namespace vinta
