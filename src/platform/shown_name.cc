/*
 * Replaces control characters in a file name with "?" and copies all other bytes unchanged. The
 * name is first checked as a whole for valid UTF-8, because bytes 128 to 159 are controls of their
 * own in other encodings but may be part of a letter in UTF-8.
 */
#include "platform/shown_name.h"

namespace vinta {

namespace {

/// The length of the UTF-8 sequence that begins at `at`, or 0 when none valid does.
size_t Utf8Length(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4                            ? 4
                                                                            : 0;
  // Also ensures that the reads of the following bytes stay inside the text.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
  unsigned char second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    size_t length = Utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool IsControlByte(unsigned char c) { return c < 32 || c == 127; }

}  // namespace

std::string ShownName(std::string_view name) {
  constexpr unsigned char kC1First = 0x80;
  constexpr unsigned char kC1Last = 0x9F;
  constexpr unsigned char kC1Lead = 0xC2;
  std::string shown;
  shown.reserve(name.size());
  // One bad sequence makes the whole name count as bytes: in "latin\x9b\xe9.pas" 9B cannot begin a
  // character, so it becomes "?" while E9 stays.
  bool utf8 = IsValidUtf8(name);
  for (size_t at = 0; at < name.size(); ++at) {
    auto c = static_cast<unsigned char>(name[at]);
    if (IsControlByte(c)) {
      shown += '?';
    } else if (utf8 && c == kC1Lead && static_cast<unsigned char>(name[at + 1]) <= kC1Last) {
      // Reading the next byte was within bounds, as valid UTF-8 has a continuation byte after C2.
      // C2 9B gives one "?", C2 A0 is copied.
      shown += '?';
      ++at;  // the two bytes of one C1 character
    } else if (!utf8 && c >= kC1First && c <= kC1Last) {
      shown += '?';
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace vinta
