#include "platform/shown_name.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(ShownNameTest, ControlCharactersShowAsQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"prog.pas", "prog.pas"},
      {"a\nb\fc.pas", "a?b?c.pas"},
      {"\x1b]0;title\x07.pas", "?]0;title?.pas"},
      {"del\x7f.pas", "del?.pas"},
      {"caf\xc3\xa9.pas", "caf\xc3\xa9.pas"},          // UTF-8 letters stay
      {"c1\xc2\x9b" "2J.pas", "c1?2J.pas"},            // U+009B, the C1 CSI, is one character
      {"c1\xc2\xa0.pas", "c1\xc2\xa0.pas"},            // U+00A0 is no control
      {"latin\x9b\xe9.pas", "latin?\xe9.pas"},         // not UTF-8: the bytes 128 to 159
      {std::string("nul\0.pas", 8), "nul?.pas"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace vinta
