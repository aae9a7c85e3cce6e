#pragma once
// The bytes of a line as text: a line that is valid UTF-8 is read as UTF-8, any other line
// with bytes above 127 in code page 865 (dialects 1 to 5) or in Windows-1252 (FPC and
// DELPHI). The HTML and JSON forms are always UTF-8: these write a line's text in it,
// escaped for each, to a std::string or a FormText.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vinta {

enum class LineCode : uint8_t { Ascii, Utf8, CodePage, Windows1252 };

/// The digits of a byte or code point written in upper-case hexadecimal.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

/// How the `text` of a line is read: `other` (CodePage, that is 865, or Windows1252) when
/// it holds bytes above 127 and is not valid UTF-8.
LineCode CodeOf(std::string_view text, LineCode other = LineCode::CodePage);

/// True when every byte of `text` stands for itself inside a JSON string: printable ASCII
/// but '"' and '\\'.
bool PlainInJson(std::string_view text);

/// PlainInHtml for a line, many bytes a step.
bool LinePlainInHtml(std::string_view text);

/// The column, from 1, of the byte at `place` (from 1) of `text`: in code points where
/// the line is UTF-8, else in bytes.
int32_t ColumnOf(std::string_view text, int32_t place, LineCode code);

/// For each byte, whether it stands for itself in the text of an HTML page: the printable
/// ASCII characters but "&", "<", ">" and '"'.
inline constexpr std::array<bool, 256> kPlainInHtml = [] {
  std::array<bool, 256> plain{};
  for (int c = 32; c < 127; ++c) plain[static_cast<size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"';
  return plain;
}();
/// True when every byte of `text` stands for itself in HTML text.
inline bool PlainInHtml(std::string_view text) {
  for (char c : text) {
    if (!kPlainInHtml[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

/// Appends `text`, read by `code`, to `out` as HTML text: "&", "<", ">" and '"' as
/// references, control characters as their Unicode pictures (127 as U+2421), and the code
/// points that HTML forbids in a page as U+FFFD.
template <class Out>
void AppendHtml(Out& out, std::string_view text, LineCode code);
/// AppendHtml with the code of `text` found first.
template <class Out>
void AppendHtml(Out& out, std::string_view text);

/// The code of a line, found only when a byte above 127 asks for it: most lines have none.
class CodeOnDemand {
 public:
  explicit CodeOnDemand(std::string_view line, LineCode other = LineCode::CodePage) : line_(line), code_(other) {}
  LineCode Get() {
    if (!known_) code_ = CodeOf(line_, code_);
    known_ = true;
    return code_;
  }

 private:
  std::string_view line_;
  LineCode code_ = LineCode::Ascii;
  bool known_ = false;
};
/// AppendHtml for a part of a line whose code is found on demand.
template <class Out>
void AppendHtml(Out& out, std::string_view text, CodeOnDemand& code);

/// Appends `text`, read by `code`, to `out` as AppendHtml does, but so that two texts
/// never come out alike: a code point that AppendHtml would change (a control character, one
/// that a page may not hold) and "~" are written as "~", their hexadecimal digits and ";".
/// For ids, which a name's text must tell apart.
template <class Out>
void AppendHtmlName(Out& out, std::string_view text, LineCode code);

/// Appends `text`, read by `code`, to `out` as the inside of a JSON string.
template <class Out>
void AppendJson(Out& out, std::string_view text, LineCode code);
/// AppendJson with the code of `text` found first.
template <class Out>
void AppendJson(Out& out, std::string_view text);

/// Appends the code point `point` in UTF-8.
template <class Out>
void AppendUtf8(Out& out, uint32_t point);

}  // namespace vinta
