#pragma once
// What the scanner can tell of each token it reads, for outputs beside the listing. The
// listing run itself has no listener and pays nothing for the telling.

#include <cstdint>
#include <span>

#include "symbols/symbol_types.h"

namespace vinta {

enum class TokenKind : uint8_t {
  Name,       // an identifier, a number or a reserved word
  String,     // from its opening to its closing quote
  Comment,    // from its first to its last character, a directive among them
  Bracket,    // "(", ")", "[" or "]"
  Colon,
  Semicolon,
};

/// A token of the line being read: `line` is the listing's line number (an include file's
/// lines count as the line of their directive); the columns are places in the held line,
/// from 1. A string or comment that runs over lines ends at `last` of the line where it
/// stops. `slot` is the table entry of a name, -1 for a name dropped and for the others.
/// In FPC and DELPHI, whose include files are listed, `line` is the line in file `file`
/// (the source is 1), the columns count from 1 in that line as listed, and `slot` is the
/// entry in the NameTable.
struct Token {
  TokenKind kind;
  int64_t line;
  int32_t first;
  int32_t last;
  int32_t slot;
  int32_t file = 1;
  /// A name that is an identifier, whose reference is `ref`.
  bool identifier = false;
  /// The reference the identifier made, as its table recorded it: its line in the file of
  /// the token (a "$" name ends on a later line than it begins), its mark as made, and
  /// `held`, naming the reference while a colon may still change that mark; it is told
  /// final by OnMarksFinal. Null when the mark is final already.
  struct Ref {
    int64_t line = 0;
    RefMark mark = RefMark::Used;
    const void* held = nullptr;
    /// The reference as the facts of its name name it (NameFacts::ref).
    const void* named = nullptr;
  } ref = {};
};

/// A reference told held, and its mark, which is final now.
struct FinalMark {
  const void* held;
  RefMark mark;
};

class TokenListener {
 public:
  virtual ~TokenListener() = default;
  virtual void OnToken(const Token& token) = 0;
  /// References told held can no longer be marked: each with its final mark, in the order
  /// they were told.
  virtual void OnMarksFinal(std::span<const FinalMark> marks) { static_cast<void>(marks); }
  /// The string, comment or "$" name being read, whose line and first place are known and
  /// whose end is not (`last` is 0): lines read meanwhile stand inside it. Its `line` is 0
  /// when it ended without being told.
  virtual void OnTokenOpened(const Token& token) { static_cast<void>(token); }
};

}  // namespace vinta
