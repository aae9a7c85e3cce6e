#include "scan/line_shape.h"

#include <cstring>

#include "platform/byte_words.h"
#include "scan/characters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vinta {

void LineShape::Keep(const char* text, size_t length) {
  noting_ = false;
  kept_ = true;
  text_.assign(text, length + kStep);
  mask_.assign(length, '\xFF');
  mask_.append(kStep, '\0');
  decimal_.assign(length + kStep, '\0');
  hex_.assign(length + kStep, '\0');
  for (Made& made : made_) {
    made.mark = made.ref->mark;
    auto lead = static_cast<unsigned char>(text[made.start]);
    // A number begins with a digit, or with "$" before its hex digits; "&" and "%" numbers
    // are kept as they stand.
    bool decimal = IsDigit(lead);
    if (!decimal && lead != '$') continue;
    made.number = true;
    std::string& digits = decimal ? decimal_ : hex_;
    uint32_t end = made.start + made.length;
    for (uint32_t k = decimal ? made.start : made.start + 1; k < end; ++k) {
      auto c = static_cast<unsigned char>(text[k]);
      if (decimal ? !IsDigit(c) : !IsHexDigit(c)) continue;
      mask_[k] = '\0';
      digits[k] = '\xFF';
    }
  }
}

bool LineShape::SameShape(const char* text, size_t length) const {
  if (!kept_ || length + kStep != text_.size()) return false;
  // Many bytes a step: the bytes that must stay, and the digits that must still be such
  // digits (bench case fpc-shape-steps).
#if defined(__SSE2__)
  // Sixteen bytes a step: a byte is a digit when subtracting "0" leaves at most 9, a hex
  // letter when, with the bit of small letters set, subtracting "a" leaves at most 5.
  auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto atMost = [](__m128i x, char most) { return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(most)), x); };
  for (size_t k = 0; k < length; k += kStep) {
    __m128i now = load(text + k);
    __m128i changed = _mm_and_si128(_mm_xor_si128(now, load(text_.data() + k)), load(mask_.data() + k));
    __m128i digit = atMost(_mm_sub_epi8(now, _mm_set1_epi8('0')), 9);
    __m128i letter = atMost(_mm_sub_epi8(_mm_or_si128(now, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 5);
    __m128i notDecimal = _mm_andnot_si128(digit, load(decimal_.data() + k));
    __m128i notHex = _mm_andnot_si128(_mm_or_si128(digit, letter), load(hex_.data() + k));
    __m128i faults = _mm_or_si128(changed, _mm_or_si128(notDecimal, notHex));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(faults, _mm_setzero_si128())) != 0xFFFF) return false;
  }
#else
  constexpr size_t kWord = 8;
  for (size_t k = 0; k < length; k += kWord) {
    uint64_t now, was, mask, decimal, hex;
    std::memcpy(&now, text + k, kWord);
    std::memcpy(&was, text_.data() + k, kWord);
    std::memcpy(&mask, mask_.data() + k, kWord);
    std::memcpy(&decimal, decimal_.data() + k, kWord);
    std::memcpy(&hex, hex_.data() + k, kWord);
    uint64_t low7 = now & ~kHighBits;
    uint64_t folded = low7 | (0x20 * kEachByte);
    uint64_t digits = BytesAtLeast(low7, '0') & ~BytesAtLeast(low7, '9' + 1) & ~now;
    uint64_t letters = BytesAtLeast(folded, 'a') & ~BytesAtLeast(folded, 'f' + 1) & ~now;
    if (((now ^ was) & mask) != 0 || (decimal & ~digits & kHighBits) != 0 ||
        (hex & ~(digits | letters) & kHighBits) != 0) {
      return false;
    }
  }
#endif
  return true;
}

}  // namespace vinta
