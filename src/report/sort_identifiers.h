#pragma once
// Puts the identifier list in ascending key order by relinking it in place: a stable
// selection sort, the smallest entry of the rest moved to the end of the sorted front.

#include "main/run_state.h"
#include "symbols/symbol_table.h"

namespace vinta {

void SortIdentifiers(SymbolTable& table, RunState& state);

}  // namespace vinta
