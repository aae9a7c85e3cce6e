/*
 * Rewrites a field's text from scratch, placing digits from the right end leftwards, for the
 * numbers ShowNumber cannot reach by counting up one.
 */
#include "platform/number_field.h"

#include <charconv>
#include <cstring>

namespace vinta {

void SetNumberField(NumberField& field, int64_t number) {
  // ShowNumber relies on these blanks: a carry out of the first digit turns the blank before it
  // into 1.
  field.text.fill(' ');
  size_t place = NumberField::kEnd;
  if (number >= 0) {
    auto rest = static_cast<uint64_t>(number);
    // 12345 stores 45, then 23, and leaves 1 for the single-digit branch; 0 skips the loop and
    // still gets its one digit.
    for (; rest >= 100; rest /= 100) {
      place -= 2;
      std::memcpy(&field.text[place], &kDigitPairs[2 * (rest % 100)], 2);
    }
    if (rest >= 10) {
      place -= 2;
      std::memcpy(&field.text[place], &kDigitPairs[2 * rest], 2);
    } else {
      field.text[--place] = static_cast<char>('0' + rest);
    }
  } else {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    place -= static_cast<size_t>(end - digits);
    std::memcpy(&field.text[place], digits, static_cast<size_t>(end - digits));
  }
  auto length = static_cast<int32_t>(NumberField::kEnd - place);
  field.number = number;
  field.length = length > field.width ? length : field.width;
}

}  // namespace vinta
