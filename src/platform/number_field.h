#pragma once
// A number in decimal, right-aligned in a field of at least `width` places, as
// TextWriter::WriteRight writes it, but kept as text. The listing's line numbers and an
// entry's references mostly follow the last number shown by 0 or 1, and counting the text
// up costs less than writing the number afresh.

#include <array>
#include <bit>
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

/// NumberWord takes the numbers below this.
inline constexpr uint32_t kWordNumberLimit = 100000000;

/// On a little-endian machine: the text that WriteRight makes of `value` (below 10^8) in
/// `width` places (1 to 8), as the first bytes of an eight-byte word in memory order;
/// returns the places it takes. The text is made in a register and written as one word: a
/// word read back from memory just after single bytes of it were stored waits for them.
inline int32_t NumberWord(uint32_t value, int32_t width, uint64_t& word) {
  auto pair = [](uint32_t two) {
    uint16_t text;
    std::memcpy(&text, kDigitPairs.data() + 2 * two, 2);
    return uint64_t{text};
  };
  uint32_t high = value / 10000;
  uint32_t low = value % 10000;
  uint64_t digits = pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 | pair(low % 100) << 48;
  int32_t count = 1 + (value >= 10) + (value >= 100) + (value >= 1000) + (value >= 10000) + (value >= 100000) +
                  (value >= 1000000) + (value >= 10000000);
  int32_t length = width > count ? width : count;
  // The last `length` characters of the eight digits, with blanks for the noughts in front.
  word = digits >> (8 * (8 - length));
  uint64_t front = (uint64_t{1} << (8 * (length - count))) - 1;
  word = (word & ~front) | (0x2020202020202020ULL & front);
  return length;
}

/// On a little-endian machine: the text of NumberWord for a run of numbers that mostly
/// follow the last by 0 or 1, counted up in the word while its last digit is below 9.
struct NumberWordField {
  int32_t width = 5;
  bool shown = false;
  uint32_t number = 0;
  uint64_t word = 0;
  int32_t length = 0;

  void Show(uint32_t value) {
    if (shown && value == number) return;
    int shift = 8 * (length - 1);
    if (shown && value == number + 1 && ((word >> shift) & 0xFF) != '9') {
      word += uint64_t{1} << shift;
    } else {
      length = NumberWord(value, width, word);
      shown = true;
    }
    number = value;
  }
};

/// `field` made to show `number` afresh.
void SetNumberField(NumberField& field, int64_t number);

/// Makes `field` show `number` and returns the text of the field.
inline std::string_view ShowNumber(NumberField& field, int64_t number) {
  if (field.length > 0 && number == field.number + 1 && number > 0) {
    // One more: the nines at the end turn to noughts and the digit or blank before them
    // goes up by one.
    size_t place = NumberField::kEnd - 1;
    while (field.text[place] == '9') field.text[place--] = '0';
    field.text[place] = field.text[place] == ' ' ? '1' : static_cast<char>(field.text[place] + 1);
    field.number = number;
    auto used = static_cast<int32_t>(NumberField::kEnd - place);
    if (used > field.length) field.length = used;
  } else if (field.length == 0 || number != field.number) {
    SetNumberField(field, number);
  }
  return field.Shown();
}

}  // namespace vinta
