#pragma once
// Abbreviation lookup: in a list of words, and in a word list of fixed-width, blank-filled
// words.

#include <span>
#include <string_view>

#include "country/case_tables.h"

namespace vinta {

/// Number (from 1) of the one word of `words` that begins with `wanted`; 0 when none, -1
/// when several.
int AbbreviatedWord(std::string_view wanted, std::span<const std::string_view> words);

/// Number (from 1) of the one word that `word` abbreviates; 0 when none, -1 when several.
int WordListIndex(std::string_view word, int width, std::string_view list,
                  const CaseTables& tables);

}  // namespace vinta
