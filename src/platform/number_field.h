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

/// The width of a line number's field, in the listing and in the index.
inline constexpr int32_t kNumberFieldWidth = 5;

struct NumberField {
  /// Where the digits end in `text`; eight bytes stand behind, so that eight can be read
  /// from the start of any field at once.
  static constexpr size_t kEnd = 24;
  int32_t width = kNumberFieldWidth;  // at most kEnd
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

/// A number below 10^7 right-aligned in at most 7 places, held as the low bytes of a
/// little-endian word, the bytes above it 0, so that it is written with one store of eight
/// bytes. The index writes its references so (bench case number-words).
struct NumberWord {
  static constexpr uint32_t kLimit = 10000000;
  static constexpr int32_t kWidestField = 7;
  static constexpr bool kUsable = std::endian::native == std::endian::little;
  int32_t width = kNumberFieldWidth;
  uint32_t number = 0;
  int32_t length = 0;  // 0 until a number is shown
  uint64_t text = 0;

  /// Whether `number` in `width` places may be held so.
  static bool Fits(int64_t number, int32_t width) {
    return kUsable && number >= 0 && number < kLimit && width <= kWidestField;
  }
};

/// The eight decimal digits of `number`, below 10^8, with leading noughts, as the values 0
/// to 9 in the bytes of a little-endian word, the first digit in the lowest byte. Each step
/// splits every lane of the word in two at once: 4 + 4 digits, then 2 + 2, then 1 + 1.
inline uint64_t EightDigits(uint32_t number) {
  uint64_t fours = number / 10000 | uint64_t{number % 10000} << 32;
  uint64_t hundreds = (fours * 5243 >> 19) & 0x0000007F0000007FULL;  // x / 100 for x < 10000
  uint64_t twos = hundreds | (fours - 100 * hundreds) << 16;
  uint64_t tens = (twos * 103 >> 10) & 0x000F000F000F000FULL;  // x / 10 for x < 100
  return tens | (twos - 10 * tens) << 8;
}

/// Makes `word` show `number`, which Fits its width: counted up by one where the last digit
/// allows, else written afresh.
inline void ShowNumber(NumberWord& word, uint32_t number) {
  if (word.length > 0) {
    if (number == word.number) return;
    int32_t lastShift = 8 * (word.length - 1);
    if (number == word.number + 1 && (word.text >> lastShift & 0xFF) != '9') {
      word.text += uint64_t{1} << lastShift;
      word.number = number;
      return;
    }
  }
  // The field is the last `length` of the eight digits, its leading noughts turned to
  // blanks; the first digit that is not 0 tells how many the number has (the last always
  // counts).
  uint64_t digits = EightDigits(number);
  int32_t count = 8 - std::countr_zero(digits | uint64_t{1} << 56) / 8;
  int32_t length = count > word.width ? count : word.width;
  uint64_t text = (digits | 0x3030303030303030ULL) >> (8 * (8 - length));
  uint64_t blanks = (uint64_t{1} << (8 * (length - count))) - 1;
  word.text = (text & ~blanks) | (0x2020202020202020ULL & blanks);
  word.number = number;
  word.length = length;
}

}  // namespace vinta
