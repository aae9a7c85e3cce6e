// File names that hold control characters, run through the built vinta in a scratch
// directory: wherever a name is written on the Console or in the listing, each of its
// control characters stands as "?", so that no escape sequence reaches the terminal and no
// line feed or form feed breaks a line of the listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

// A name that would set the terminal's title.
const std::string kTitleEscape = "\x1b]0;T\x07";

/// Where a case looks for the name as shown.
enum class Shown { Screen, Console, Listing };

struct ShownNameCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::vector<std::string> args;
  Shown where;
  std::string listing;   // the file that Shown::Listing reads
  std::string expected;  // a part of what is written there
  const char* answer = nullptr;  // standard input, for the overwrite question
};

void PrintTo(const ShownNameCase& c, std::ostream* out) { *out << c.label; }

/// True when `text` holds a byte below 32 other than the line ends and form feeds that the
/// listing and the Console write themselves, or 127, or an escape in UTF-8 or as one byte.
bool HoldsForeignControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n' || c == '\f' || c == '\b') continue;
    if (c < 32 || c == 127 || c == 0x9B || c == 0x85) return true;
  }
  return false;
}

class ShownNames : public Scratch, public testing::WithParamInterface<ShownNameCase> {};

TEST_P(ShownNames, WriteEachControlCharacterAsAQuestionMark) {
  const ShownNameCase& c = GetParam();
  for (const auto& [name, content] : c.files) {
    fs::create_directories(Path(name).parent_path());
    WriteFile(Path(name), content);
  }
  Launch launch;
  if (c.answer != nullptr) {
    launch.input = Input::File;
    launch.stdinText = c.answer;
  }
  Run(c.args, launch);
  std::string text = c.where == Shown::Screen ? Err() : c.where == Shown::Console ? Out() : ReadFile(Path(c.listing));
  EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  EXPECT_FALSE(HoldsForeignControl(Err())) << Err();
  EXPECT_FALSE(HoldsForeignControl(Out())) << Out();
}

const char kSource[] = "program P;\nbegin\nend.\n";
const char kIncluding[] = "program P;\n{$I inc\xc2\x9b.inc}\n{$I no\x7f.inc}\nbegin\nend.\n";
const char kIncludingPlain[] = "program P;\n{$I inc.inc}\nbegin\nend.\n";
const char kIncluded[] = "x := 1;\n";

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNames,
    testing::Values(
        ShownNameCase{"OverwriteQuestion",
                      {{"prog.pas", kSource}, {"out" + kTitleEscape + ".vnl", kOldListing}},
                      {"prog.pas", "out" + kTitleEscape + ".vnl"}, Shown::Screen, "",
                      "out?]0;T?.vnl, already exists, OVERWRITE (Y/N)?", "n"},
        // A name that is UTF-8: its C1 character is one "?", its letters stay.
        ShownNameCase{"OverwriteQuestionInUtf8",
                      {{"prog.pas", kSource}, {"\xc3\xa9\xc2\x9b.vnl", kOldListing}},
                      {"prog.pas", "\xc3\xa9\xc2\x9b.vnl"}, Shown::Screen, "",
                      "\xc3\xa9?.vnl, already exists, OVERWRITE (Y/N)?", "n"},
        // A name that is not UTF-8: the bytes 128 to 159.
        ShownNameCase{"OverwriteQuestionInACodePage",
                      {{"prog.pas", kSource}, {"\xe9\x9b.vnl", kOldListing}},
                      {"prog.pas", "\xe9\x9b.vnl"}, Shown::Screen, "",
                      "\xe9?.vnl, already exists, OVERWRITE (Y/N)?", "n"},
        ShownNameCase{"RuntimeError", {{"prog.pas", kSource}}, {"prog.pas", "no\x1b[2Jdir/out.vnl"},
                      Shown::Screen, "", "Runtime error 3: no?[2Jdir/out.vnl: path not found\r\n"},
        ShownNameCase{"SourceNotKnown", {}, {"miss\ning.pas"}, Shown::Screen, "",
                      "File not known, parameter: miss?ing.pas\r\n"},
        ShownNameCase{"IncludeOnTheConsole",
                      {{"prog.pas", kIncluding}, {"inc\xc2\x9b.inc", kIncluded}},
                      {"prog.pas", "-PASCAL:FPC"}, Shown::Console, "", "\r\n{$I inc?.inc }  -   "},
        ShownNameCase{"IncludeNotPossible", {{"prog.pas", kIncluding}}, {"prog.pas", "-PASCAL:FPC"},
                      Shown::Console, "", "include(no?.inc) not possible\r\n"},
        ShownNameCase{"IncludeInTheListing",
                      {{"prog.pas", kIncluding}, {"inc\xc2\x9b.inc", kIncluded}},
                      {"prog.pas", "-PASCAL:FPC"}, Shown::Listing, "prog.vnl", "\r\n      inc?.inc\r\n  2:1 "},
        ShownNameCase{"FileTableOfTheIndex",
                      {{"d\f\n/prog.pas", kIncludingPlain}, {"d\f\n/inc.inc", kIncluded}},
                      {"d\f\n/prog.pas", "-PASCAL:DELPHI"}, Shown::Listing, "d\f\n/prog.vnl",
                      "\r\n    1 d?\?/prog.pas\r\n    2 d?\?/inc.inc\r\n"},
        ShownNameCase{"InputPathOfXray", {{"x" + kTitleEscape + ".pas", kSource}},
                      {"x" + kTitleEscape + ".pas", "-XRAY:ON"}, Shown::Console, "",
                      "Input path: X?]0;T?.PAS\r\n"},
        ShownNameCase{"TitleOfThePages", {{"t\x1b[1m.pas", kSource}}, {"t\x1b[1m.pas"}, Shown::Listing,
                      "t\x1b[1m.vnl", "):      T?[1M.PAS           1991-03-07"}),
    [](const testing::TestParamInfo<ShownNameCase>& info) { return info.param.label; });

}  // namespace
