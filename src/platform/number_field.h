#pragma once
// A number in decimal, right-aligned in a field of at least `width` places, as
// TextWriter::WriteRight writes it, but kept as text. The listing's line numbers and an
// entry's references mostly follow the last number shown by 0 or 1, and counting the text
// up costs less than writing the number afresh.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vinta {

/// "00" to "99", so that a number takes one division per two digits.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

struct NumberField {
  /// Where the digits end in `text`; eight bytes stand behind, so that eight can be read
  /// from the start of any field at once.
  static constexpr size_t kEnd = 24;
  int32_t width = 5;  // at most kEnd
  int64_t number = -1;  // the number the text shows, once `length` is above 0
  int32_t length = 0;   // the places the text takes: the width, or more for a wider number
  std::array<char, kEnd + 8> text{};  // blanks before the digits

  std::string_view Shown() const { return {text.data() + kEnd - length, static_cast<size_t>(length)}; }
};

/// `field` made to show `number` afresh.
void SetNumberField(NumberField& field, int64_t number);

/// Makes `field` show `number` and returns the text of the field.
inline std::string_view ShowNumber(NumberField& field, int64_t number) {
  if (field.length > 0 && number == field.number) return field.Shown();
  if (field.length > 0 && number == field.number + 1 && number > 0) {
    // One more: the nines at the end turn to noughts and the digit or blank before them
    // goes up by one.
    size_t place = NumberField::kEnd - 1;
    while (field.text[place] == '9') field.text[place--] = '0';
    field.text[place] = field.text[place] == ' ' ? '1' : static_cast<char>(field.text[place] + 1);
    field.number = number;
    auto used = static_cast<int32_t>(NumberField::kEnd - place);
    if (used > field.length) field.length = used;
  } else {
    SetNumberField(field, number);
  }
  return field.Shown();
}

}  // namespace vinta
