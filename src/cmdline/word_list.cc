#include "cmdline/word_list.h"

#include <string>

namespace vinta {

int WordListIndex(std::string_view word, int width, std::string_view list,
                  const CaseTables& tables) {
  if (width < 1) return 0;
  std::string wanted = tables.UpperString(word);
  size_t slotWidth = static_cast<size_t>(width);
  if (wanted.size() > slotWidth) return 0;
  // Characters behind the last whole slot belong to no word.
  size_t words = list.size() / slotWidth;
  int found = 0;
  for (size_t i = 0; i < words; ++i) {
    // The filling blanks belong to the slot, so "TURBO " still fits TURBO.
    if (!list.substr(i * slotWidth, slotWidth).starts_with(wanted)) continue;
    if (found != 0) return -1;
    found = static_cast<int>(i) + 1;
  }
  return found;
}

}  // namespace vinta
