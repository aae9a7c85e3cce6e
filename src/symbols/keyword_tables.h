#pragma once
// The reserved words of the five dialects, each table in the order the statistics show.

#include <span>
#include <string_view>

#include "symbols/dialect.h"
#include "symbols/symbol_table.h"

namespace vinta {

/// The words of `dialect`, in table order.
std::span<const std::string_view> KeywordTable(Dialect dialect);

/// Enters the dialect's words last to first, so the keyword list stands in table order,
/// and moves that list to `keywordHead`.
void LoadKeywords(Dialect dialect, SymbolTable& table);

}  // namespace vinta
