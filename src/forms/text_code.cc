#include "forms/text_code.h"

#include "forms/form_text.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vinta {

namespace {

/// Code page 865 from byte 128 on.
constexpr std::array<uint16_t, 128> kCodePage865 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00A4, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

/// Windows-1252 from byte 128 to 159; from 160 on it is Latin-1, each byte its own code
/// point. The five bytes it leaves free stand for the C1 controls of their value, as
/// browsers read them.
constexpr std::array<uint16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr unsigned char kLatin1From = 160;

/// The code point of the byte `c`, 128 or above, in the code page `code`.
uint32_t CodePagePoint(unsigned char c, LineCode code) {
  if (code != LineCode::Windows1252) return kCodePage865[c - 128];
  return c >= kLatin1From ? uint32_t{c} : uint32_t{kWindows1252[c - 128]};
}

constexpr uint32_t kReplacement = 0xFFFD;
/// Control Pictures: U+2400 stands for character 0, U+2421 for 127.
constexpr uint32_t kControlPictures = 0x2400;
constexpr uint32_t kDeletePicture = 0x2421;
constexpr unsigned char kDelete = 127;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The length of the valid UTF-8 sequence at text[i] that encodes a code point above 127,
/// with the code point in `point`; 0 when none begins there.
size_t SequenceAt(std::string_view text, size_t i, uint32_t& point) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length;
  uint32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(byte(i + k))) return 0;
    point = point << 6 | (byte(i + k) & 0x3F);
  }
  bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  if (point < least || surrogate || point > 0x10FFFF) return 0;
  return length;
}

/// Calls `put(point, bytes)` for each character of `text` read by `code`; `bytes` is its
/// UTF-8 where the line is UTF-8 already, else empty.
template <class Put>
void ForEachCharacter(std::string_view text, LineCode code, Put&& put) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 128) {
      put(uint32_t{c}, text.substr(i, 1));
      ++i;
    } else if (code == LineCode::Utf8) {
      uint32_t point = 0;
      size_t length = SequenceAt(text, i, point);
      if (length != 0) {
        put(point, text.substr(i, length));
        i += length;
        continue;
      }
      // Not UTF-8 after all: the byte as code page 865 has it.
      put(uint32_t{kCodePage865[c - 128]}, std::string_view());
      ++i;
    } else {
      put(CodePagePoint(c, code), std::string_view());
      ++i;
    }
  }
}

/// Characters that an HTML page may not hold: the C1 controls and the noncharacters.
bool ForbiddenInHtml(uint32_t point) {
  return (point >= 0x80 && point <= 0x9F) || (point >= 0xFDD0 && point <= 0xFDEF) ||
         (point & 0xFFFE) == 0xFFFE;
}

template <class Out>
void AppendCharacter(Out& out, uint32_t point, std::string_view bytes) {
  if (bytes.empty()) return AppendUtf8(out, point);
  out.append(bytes);
}

}  // namespace

LineCode CodeOf(std::string_view text, LineCode other) {
  // Eight bytes at a time to the first above 127: most lines have none (bench case
  // high-byte-words).
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 128) ++i;
  if (i == text.size()) return LineCode::Ascii;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 128) {
      ++i;
      continue;
    }
    uint32_t point = 0;
    size_t length = SequenceAt(text, i, point);
    if (length == 0) return other;
    i += length;
  }
  return LineCode::Utf8;
}

int32_t ColumnOf(std::string_view text, int32_t place, LineCode code) {
  if (code != LineCode::Utf8) return place;
  int32_t column = 1;
  size_t end = std::min(text.size(), static_cast<size_t>(place - 1));
  for (size_t i = 0; i < end; ++i) column += !IsContinuation(static_cast<unsigned char>(text[i]));
  return column;
}

template <class Out>
void AppendUtf8(Out& out, uint32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | point >> 6));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | point >> 12));
    out.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | point >> 18));
    out.push_back(static_cast<char>(0x80 | (point >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

namespace {

/// For each byte, whether it stands for itself in the text of an HTML page or of a JSON
/// string: the printable ASCII characters but those that each escapes.
constexpr std::array<bool, 256> PlainBytes(std::string_view escaped) {
  std::array<bool, 256> plain{};
  for (int c = 32; c < kDelete; ++c) plain[static_cast<size_t>(c)] = escaped.find(static_cast<char>(c)) == std::string_view::npos;
  return plain;
}
constexpr const std::array<bool, 256>& kHtmlPlain = kPlainInHtml;
constexpr std::array<bool, 256> kJsonPlain = PlainBytes("\"\\");

/// Calls `rest(part)` for each stretch of `text` that begins with a byte not plain in
/// `plain` and runs to the next plain one, after appending the plain bytes before it to
/// `out` as they stand. Most lines are plain all through: they are copied at once.
template <class Out, class Rest>
void AppendPlainRuns(Out& out, std::string_view text, const std::array<bool, 256>& plain, Rest&& rest) {
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    size_t run = i;
    while (run < size && plain[static_cast<unsigned char>(text[run])]) ++run;
    out.append(text.data() + i, run - i);
    if (run == size) return;
    size_t end = run + 1;
    while (end < size && !plain[static_cast<unsigned char>(text[end])]) ++end;
    rest(text.substr(run, end - run));
    i = end;
  }
}


/// A character of HTML text: "&", "<", ">" and '"' as references, a control character as
/// its Unicode picture, a code point that a page may not hold as U+FFFD.
template <class Out>
void AppendHtmlCharacter(Out& out, uint32_t point, std::string_view bytes) {
  struct Reference {
    char character;
    std::string_view text;
  };
  static constexpr Reference kReferences[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  for (const Reference& reference : kReferences) {
    if (point != static_cast<unsigned char>(reference.character)) continue;
    out.append(reference.text);
    return;
  }
  if (point < 32) return AppendUtf8(out, kControlPictures + point);
  if (point == kDelete) return AppendUtf8(out, kDeletePicture);
  if (ForbiddenInHtml(point)) return AppendUtf8(out, kReplacement);
  AppendCharacter(out, point, bytes);
}

/// The escapes of AppendHtml for `part`, a run of bytes that are not plain.
template <class Out>
void AppendHtmlEscaped(Out& out, std::string_view part, LineCode code) {
  ForEachCharacter(part, code, [&out](uint32_t point, std::string_view bytes) { AppendHtmlCharacter(out, point, bytes); });
}

/// What AppendHtmlName writes as its hexadecimal digits, and the "~" itself.
constexpr char kNameEscape = '~';
constexpr std::array<bool, 256> kHtmlNamePlain = PlainBytes("&<>\"~");

/// The escapes of AppendHtmlName for `part`, a run of bytes that are not plain.
template <class Out>
void AppendHtmlNameEscaped(Out& out, std::string_view part, LineCode code) {
  ForEachCharacter(part, code, [&out](uint32_t point, std::string_view bytes) {
    bool changed = point < 32 || point == kDelete || point == kNameEscape || ForbiddenInHtml(point);
    if (!changed) return AppendHtmlCharacter(out, point, bytes);
    out.push_back(kNameEscape);
    int shift = 0;
    while (point >> shift >> 4 != 0) shift += 4;
    for (; shift >= 0; shift -= 4) out.push_back(kUpperHexDigits[point >> shift & 15]);
    out.push_back(';');
  });
}

}  // namespace

namespace {

/// True when every byte of `text` is plain in `plain`: printable ASCII but the bytes
/// `Escaped`, which are those that `plain` leaves out.
template <char... Escaped>
bool PlainAllThrough(std::string_view text, const std::array<bool, 256>& plain) {
  // Many bytes a step, sixteen with SSE2: most lines are plain all through (bench case
  // plain-line-sse2).
  size_t i = 0;
#if defined(__SSE2__)
  auto plainStep = [&text](size_t at) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Bytes above 127 are below 32 when compared as signed.
    __m128i bad = _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(kDelete))));
    ((bad = _mm_or_si128(bad, _mm_cmpeq_epi8(x, _mm_set1_epi8(Escaped)))), ...);
    return _mm_movemask_epi8(bad) == 0;
  };
  for (; i + 16 <= text.size(); i += 16) {
    if (!plainStep(i)) return false;
  }
  // The bytes behind the last step in one more that overlaps it, not one by one (bench
  // cases plain-line-tail, plain-line-tail-compiler).
  if (i < text.size() && text.size() >= 16) return plainStep(text.size() - 16);
#else
  // Each test is true for a word only where one of its bytes is the one sought: below 32,
  // above 126 (the high bit, or 127), or one of those escaped.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  auto hasZero = [](uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
  auto hasByte = [&](uint64_t word, unsigned char c) { return hasZero(word ^ (kOnes * c)); };
  for (uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    uint64_t bad = ((word - kOnes * ' ') & ~word & kHighBits) | (word & kHighBits) | hasByte(word, kDelete);
    ((bad |= hasByte(word, static_cast<unsigned char>(Escaped))), ...);
    if (bad != 0) return false;
  }
#endif
  for (; i < text.size(); ++i) {
    if (!plain[static_cast<unsigned char>(text[i])]) return false;
  }
  return true;
}

}  // namespace

bool PlainInJson(std::string_view text) { return PlainAllThrough<'"', '\\'>(text, kJsonPlain); }
bool LinePlainInHtml(std::string_view text) { return PlainAllThrough<'&', '<', '>', '"'>(text, kHtmlPlain); }


template <class Out>
void AppendHtml(Out& out, std::string_view text, LineCode code) {
  AppendPlainRuns(out, text, kHtmlPlain, [&out, code](std::string_view part) { AppendHtmlEscaped(out, part, code); });
}

template <class Out>
void AppendHtmlName(Out& out, std::string_view text, LineCode code) {
  AppendPlainRuns(out, text, kHtmlNamePlain, [&out, code](std::string_view part) { AppendHtmlNameEscaped(out, part, code); });
}

template <class Out>
void AppendHtml(Out& out, std::string_view text, CodeOnDemand& code) {
  AppendPlainRuns(out, text, kHtmlPlain, [&out, &code](std::string_view part) {
    AppendHtmlEscaped(out, part, code.Get());
  });
}

template <class Out>
void AppendHtml(Out& out, std::string_view text) {
  AppendHtml(out, text, CodeOf(text));
}

template <class Out>
void AppendJson(Out& out, std::string_view text, LineCode code) {
  static constexpr char kHex[] = "0123456789abcdef";
  AppendPlainRuns(out, text, kJsonPlain, [&out, code](std::string_view part) {
    ForEachCharacter(part, code, [&out](uint32_t point, std::string_view bytes) {
      if (point == '"' || point == '\\') {
        out.push_back('\\');
      } else if (point < 32) {
        out.append("\\u00");
        out.push_back(kHex[point >> 4]);
        out.push_back(kHex[point & 15]);
        return;
      }
      AppendCharacter(out, point, bytes);
    });
  });
}

template <class Out>
void AppendJson(Out& out, std::string_view text) {
  AppendJson(out, text, CodeOf(text));
}

// The forms write to a FormText, the tests to a std::string.
template void AppendHtml<std::string>(std::string&, std::string_view, LineCode);
template void AppendHtml<std::string>(std::string&, std::string_view);
template void AppendHtml<std::string>(std::string&, std::string_view, CodeOnDemand&);
template void AppendJson<std::string>(std::string&, std::string_view, LineCode);
template void AppendJson<std::string>(std::string&, std::string_view);
template void AppendUtf8<std::string>(std::string&, uint32_t);
template void AppendHtmlName<std::string>(std::string&, std::string_view, LineCode);
template void AppendHtml<FormText>(FormText&, std::string_view, LineCode);
template void AppendHtmlName<FormText>(FormText&, std::string_view, LineCode);
template void AppendHtml<FormText>(FormText&, std::string_view);
template void AppendHtml<FormText>(FormText&, std::string_view, CodeOnDemand&);
template void AppendJson<FormText>(FormText&, std::string_view, LineCode);
template void AppendJson<FormText>(FormText&, std::string_view);
template void AppendUtf8<FormText>(FormText&, uint32_t);

}  // namespace vinta
