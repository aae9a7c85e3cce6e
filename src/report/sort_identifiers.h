#pragma once
// Puts the identifier list in ascending key order by relinking it in place; the sort is
// stable, so entries with equal keys keep their list order.

#include "symbols/symbol_table.h"

namespace vinta {

void SortIdentifiers(SymbolTable& table);

}  // namespace vinta
