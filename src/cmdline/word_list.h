#pragma once
// Abbreviation lookup in a word list of fixed-width, blank-filled words.

#include <string_view>

#include "country/case_tables.h"

namespace vinta {

/// Number (from 1) of the one word that `word` abbreviates; 0 when none, -1 when several.
int WordListIndex(std::string_view word, int width, std::string_view list,
                  const CaseTables& tables);

}  // namespace vinta
