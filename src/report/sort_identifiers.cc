#include "report/sort_identifiers.h"

namespace vinta {

void SortIdentifiers(SymbolTable& table, RunState& state) {
  int32_t rest = state.identifierHead;
  int32_t sortedLast = -1;
  while (rest < kListEnd) {
    // One pass over the rest finds its smallest entry; an equal key does not replace it.
    int32_t smallest = rest;
    int32_t beforeSmallest = -1;
    for (int32_t before = rest, walk = table.Entry(rest).link; walk < kListEnd;
         before = walk, walk = table.Entry(walk).link) {
      if (CompareKeys(table.Entry(walk).key, table.Entry(smallest).key) < 0) {
        smallest = walk;
        beforeSmallest = before;
      }
    }
    if (beforeSmallest == -1) {
      if (sortedLast == -1) state.identifierHead = rest;
      sortedLast = rest;
      rest = table.Entry(rest).link;
      continue;
    }
    table.Entry(beforeSmallest).link = table.Entry(smallest).link;
    table.Entry(smallest).link = rest;
    if (sortedLast == -1) {
      state.identifierHead = smallest;
    } else {
      table.Entry(sortedLast).link = smallest;
    }
    sortedLast = smallest;
  }
}

}  // namespace vinta
