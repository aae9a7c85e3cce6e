#include "cmdline/word_list.h"

#include <string>
#include <vector>

namespace vinta {

int AbbreviatedWord(std::string_view wanted, std::span<const std::string_view> words) {
  int found = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (!words[i].starts_with(wanted)) continue;
    if (found != 0) return -1;
    found = static_cast<int>(i) + 1;
  }
  return found;
}

int WordListIndex(std::string_view word, int width, std::string_view list,
                  const CaseTables& tables) {
  if (width < 1) return 0;
  std::string wanted = tables.UpperString(word);
  size_t slotWidth = static_cast<size_t>(width);
  if (wanted.size() > slotWidth) return 0;
  // Characters behind the last whole slot belong to no word; the filling blanks belong to
  // the slot, so "TURBO " still fits TURBO.
  std::vector<std::string_view> slots;
  for (size_t at = 0; at + slotWidth <= list.size(); at += slotWidth) slots.push_back(list.substr(at, slotWidth));
  return AbbreviatedWord(wanted, slots);
}

}  // namespace vinta
