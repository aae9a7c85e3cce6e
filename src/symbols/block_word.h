#pragma once
// The part a reserved word plays in the block structure, known once when the word is
// entered; the scanner acts on it.

#include <cstdint>

#include "symbols/symbol_types.h"

namespace vinta {

/// BEGIN, END, RECORD and CASE; THEN, ELSE, DO, OF and UNTIL close brackets.
enum class BlockWord : uint8_t { None, Begin, End, ClosesBrackets, Record, Case };

/// The part of the word with this key.
BlockWord BlockWordOf(const NameKey& key);

}  // namespace vinta
