#pragma once
// The reserved words of the five dialects, each table in the order the statistics show.

#include <span>
#include <string_view>

#include "symbols/dialect.h"
#include "symbols/name_table.h"
#include "symbols/symbol_table.h"

namespace vinta {

/// The words of `dialect`, in table order.
std::span<const std::string_view> KeywordTable(Dialect dialect);

/// Enters the dialect's words last to first, so the keyword list stands in table order,
/// and moves that list to `keywordHead`.
void LoadKeywords(Dialect dialect, SymbolTable& table);

/// Loads the dialect's words into the table it uses: the NameTable for FPC and DELPHI,
/// the fixed table for the others.
void LoadDialectKeywords(Dialect dialect, SymbolTable& table, NameTable& names);

}  // namespace vinta
