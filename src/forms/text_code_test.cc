/*
 * Checks how the bytes of a line are classified and then written as HTML text, as HTML names and
 * as JSON. Inputs and results are spelled as byte escapes, because the outcome depends on whether
 * those bytes form valid UTF-8. The writers append, so an output string must be empty before each
 * comparison. The last test holds each plain-line check against its writer.
 */
#include "forms/text_code.h"

#include <gtest/gtest.h>

#include <string>

namespace vinta {
namespace {

struct CodeCase {
  const char* text;
  LineCode code;
};

TEST(TextCodeTest, ALineIsUtf8OnlyWhenEverySequenceIsValid) {
  // The first UTF-8 literal is split before "e" because a hexadecimal escape takes every hex digit
  // behind it: "\x9Fe" would be one escape, too large for a char. "eight by" fills eight bytes, so
  // its \x9B is the ninth.
  const CodeCase cases[] = {
      {"plain ASCII ~", LineCode::Ascii},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", LineCode::Utf8},
      {"\x9B\x92 code page", LineCode::CodePage},
      {"cut \xC3", LineCode::CodePage},             // a sequence without its end
      {"\xC0\xAF overlong", LineCode::CodePage},    // "/" in two bytes
      {"\xED\xA0\x80 surrogate", LineCode::CodePage},
      {"\xF4\x90\x80\x80 beyond", LineCode::CodePage},  // above U+10FFFF
      // Past the first eight bytes, which are tested at once, and in the bytes behind them.
      {"eight by\x9B", LineCode::CodePage},
      {"sixteen bytes ok\xC3\xBC", LineCode::Utf8},
      {"nine byte \x9B", LineCode::CodePage},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(CodeOf(c.text), c.code) << c.text;
}

TEST(TextCodeTest, ColumnsCountCharactersInUtf8AndBytesElsewhere) {
  std::string utf8 = "'\xC3\xBC\xC3\x9F' x";
  // Place 7 is the space: the quotes are bytes 1 and 6 and the two letters bytes 2 to 5, which
  // makes it the fifth code point.
  EXPECT_EQ(ColumnOf(utf8, 7, LineCode::Utf8), 5);
  EXPECT_EQ(ColumnOf(utf8, 7, LineCode::CodePage), 7);
  EXPECT_EQ(ColumnOf("ab x", 4, LineCode::Ascii), 4);
}

TEST(TextCodeTest, HtmlTextEscapesMarkupAndShowsControlsAsPictures) {
  std::string out;
  // The last two sequences are valid UTF-8 for U+0085 and U+FFFE, which a page may not hold, so
  // each becomes one U+FFFD.
  AppendHtml(out, "a<b & \"c\"> \x7F \x01 \xC2\x85 \xEF\xBF\xBE");
  EXPECT_EQ(out, "a&lt;b &amp; &quot;c&quot;&gt; \xE2\x90\xA1 \xE2\x90\x81 \xEF\xBF\xBD \xEF\xBF\xBD");
  out.clear();
  AppendHtml(out, "\x9B\x9D\x86 \xA0");  // ø Ø å á in code page 865
  EXPECT_EQ(out, "\xC3\xB8\xC3\x98\xC3\xA5 \xC3\xA1");
}

TEST(TextCodeTest, ALineOfFpcOrDelphiThatIsNotUtf8IsWindows1252) {
  // \xE9 would begin a three-byte UTF-8 sequence, but the line ends there, so the second argument
  // decides.
  EXPECT_EQ(CodeOf("caf\xE9", LineCode::Windows1252), LineCode::Windows1252);
  EXPECT_EQ(CodeOf("caf\xC3\xA9", LineCode::Windows1252), LineCode::Utf8);
  EXPECT_EQ(CodeOf("cafe", LineCode::Windows1252), LineCode::Ascii);
  struct Case {
    const char* text;
    const char* html;
    const char* json;
  };
  const Case cases[] = {
      {"caf\xE9 \xA0\xFF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF"},  // Latin-1 from 160 on
      {"\x80 \x93\x94 \x9F", "\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D \xC5\xB8", "\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D \xC5\xB8"},
      // A byte that Windows-1252 leaves free is its C1 control, which a page may not hold.
      {"\x81\x8D", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xC2\x81\xC2\x8D"},
  };
  for (const Case& c : cases) {
    std::string html;
    AppendHtml(html, c.text, LineCode::Windows1252);
    EXPECT_EQ(html, c.html) << c.text;
    std::string json;
    AppendJson(json, c.text, LineCode::Windows1252);
    EXPECT_EQ(json, c.json) << c.text;
    // Utf8 and not Ascii, because each case yields at least one character above 127.
    EXPECT_EQ(CodeOf(html), LineCode::Utf8);
  }
  EXPECT_EQ(ColumnOf("caf\xE9 x", 6, LineCode::Windows1252), 6);
}

TEST(TextCodeTest, AnHtmlNameKeepsApartWhatHtmlTextWouldShowAlike) {
  struct Case {
    const char* text;
    LineCode code;
    const char* name;
  };
  // \x81 and \x8D would both be U+FFFD in HTML text. \x81 in Windows-1252 and \xC2\x81 in UTF-8
  // share a name, being the same code point. "~" is escaped too, or the text "~1;" would match the
  // name of byte 1.
  const Case cases[] = {
      {"a&b", LineCode::Ascii, "a&amp;b"},
      {"caf\xC3\xA9", LineCode::Utf8, "caf\xC3\xA9"},
      {"a\x81", LineCode::Windows1252, "a~81;"},
      {"a\x8D", LineCode::Windows1252, "a~8D;"},
      {"a\xC2\x81", LineCode::Utf8, "a~81;"},
      {"x\xEF\xBF\xBEy", LineCode::Utf8, "x~FFFE;y"},
      {"t~", LineCode::Ascii, "t~7E;"},
      {"\x01\x7F", LineCode::Ascii, "~1;~7F;"},
  };
  for (const Case& c : cases) {
    std::string name;
    AppendHtmlName(name, c.text, c.code);
    EXPECT_EQ(name, c.name) << c.text;
  }
}

TEST(TextCodeTest, JsonTextEscapesQuotesBackslashesAndControls) {
  std::string out;
  // The lone \x9B makes the whole line code page 865, where it is U+00F8.
  AppendJson(out, "say \"\\\" \x1F \x7F \x9B");
  EXPECT_EQ(out, "say \\\"\\\\\\\" \\u001f \x7F \xC3\xB8");
  out.clear();
  AppendJson(out, "\xE2\x82\xAC");
  EXPECT_EQ(out, "\xE2\x82\xAC");
}

struct PlainCase {
  const char* form;
  bool (*plainLine)(std::string_view);
  const char* escaped;  // the printable bytes that the form escapes
  void (*append)(std::string&, std::string_view);
};

TEST(TextCodeTest, APlainLineIsOneThatItsFormWritesAsItStands) {
  const PlainCase cases[] = {
      {"JSON", PlainInJson, "\"\\", [](std::string& out, std::string_view text) { AppendJson(out, text); }},
      {"HTML", LinePlainInHtml, "&<>\"", [](std::string& out, std::string_view text) { AppendHtml(out, text); }},
  };
  // Every byte at every place of lines up to 40 long: in the steps of many bytes and in
  // the bytes behind the last step.
  for (const PlainCase& c : cases) {
    std::string_view escaped = c.escaped;
    EXPECT_TRUE(c.plainLine("")) << c.form;
    for (size_t length = 1; length <= 40; ++length) {
      EXPECT_TRUE(c.plainLine(std::string(length, '~'))) << c.form << " " << length;
      for (size_t place = 0; place < length; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string line(length, 'a');
          line[place] = static_cast<char>(byte);
          bool plain = byte >= ' ' && byte < 127 && escaped.find(static_cast<char>(byte)) == std::string_view::npos;
          ASSERT_EQ(c.plainLine(line), plain) << c.form << ": byte " << byte << " at " << place << " of " << length;
          // The check and the writer agree in one direction only: PlainInJson refuses byte 127,
          // yet AppendJson writes it unchanged.
          if (!plain) continue;
          std::string out;
          c.append(out, line);
          ASSERT_EQ(out, line) << c.form;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vinta
