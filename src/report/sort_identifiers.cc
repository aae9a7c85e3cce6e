#include "report/sort_identifiers.h"

#include <algorithm>
#include <array>

namespace vinta {

// The list comes out exactly as a stable selection sort on the list would leave it: in
// ascending key order, equal keys in their list order. A stable merge sort of the slot
// indexes gives that order with n log n comparisons instead of n squared.
void SortIdentifiers(SymbolTable& table) {
  std::array<int32_t, kTableSlots> order;
  size_t count = 0;
  for (int32_t e = table.identifierHead; e < kListEnd; e = table.Entry(e).link) order[count++] = e;
  if (count == 0) return;
  std::stable_sort(order.begin(), order.begin() + static_cast<long>(count),
                   [&table](int32_t a, int32_t b) { return KeyLess(table.Entry(a).key, table.Entry(b).key); });
  table.identifierHead = order[0];
  for (size_t i = 0; i + 1 < count; ++i) table.Entry(order[i]).link = order[i + 1];
  table.Entry(order[count - 1]).link = kListEnd;
}

}  // namespace vinta
