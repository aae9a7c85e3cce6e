/*
 * Classifies a reserved word by comparing its blank-padded key with one literal after another; a
 * key that matches none gives BlockWord::None.
 */
#include "symbols/block_word.h"

#include <cstring>

namespace vinta {

namespace {

// The array bound makes a literal padded to the wrong length fail to compile.
bool KeyIs(const NameKey& key, const char (&word)[kNameKeyLength + 1]) {
  return std::memcmp(key.data(), word, kNameKeyLength) == 0;
}

}  // namespace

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

}  // namespace vinta
