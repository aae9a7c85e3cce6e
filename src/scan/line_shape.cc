#include "scan/line_shape.h"

#include <cstring>

#include "scan/characters.h"

namespace vinta {

void LineShape::Keep(const char* text, size_t length) {
  noting_ = false;
  kept_ = true;
  text_.assign(text, length + kWord);
  mask_.assign(length, '\xFF');
  mask_.append(kWord, '\0');
  digits_.assign(length, kKept);
  numbers_.clear();
  for (Made& made : made_) {
    made.mark = made.ref->mark;
    auto lead = static_cast<unsigned char>(text[made.start]);
    // A number begins with a digit, or with "$" before its hex digits; "&" and "%" numbers
    // are kept as they stand.
    bool decimal = IsDigit(lead);
    if (!decimal && lead != '$') continue;
    made.number = true;
    uint32_t end = made.start + made.length;
    for (uint32_t k = decimal ? made.start : made.start + 1; k < end; ++k) {
      auto c = static_cast<unsigned char>(text[k]);
      if (decimal ? !IsDigit(c) : !IsHexDigit(c)) continue;
      mask_[k] = '\0';
      digits_[k] = decimal ? kDecimal : kHex;
    }
    numbers_.emplace_back(made.start, end);
  }
}

bool LineShape::SameShape(const char* text, size_t length) const {
  if (!kept_ || length + kWord != text_.size()) return false;
  // The bytes that must stay, a word at a time.
  for (size_t k = 0; k < length; k += kWord) {
    uint64_t now, was, mask;
    std::memcpy(&now, text + k, kWord);
    std::memcpy(&was, text_.data() + k, kWord);
    std::memcpy(&mask, mask_.data() + k, kWord);
    if (((now ^ was) & mask) != 0) return false;
  }
  for (const auto& [first, end] : numbers_) {
    for (uint32_t k = first; k < end; ++k) {
      auto c = static_cast<unsigned char>(text[k]);
      char digit = digits_[k];
      if ((digit == kDecimal && !IsDigit(c)) || (digit == kHex && !IsHexDigit(c))) return false;
    }
  }
  return true;
}

}  // namespace vinta
