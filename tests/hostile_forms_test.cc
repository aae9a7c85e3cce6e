// Hostile sources for the HTML and JSON forms, each a row: sources that make a form wait
// (blank lines or a comment over hundreds of thousands of lines, failed includes by the
// hundred thousand behind a held name, a statement of names that never ends) run under a
// memory limit far below what waiting took, and names whose bytes are not UTF-8, which must
// keep one reading and an id of their own.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "form_checks.h"
#include "scratch.h"
#include "test_files.h"

namespace {

using namespace vinta::testing_files;

/// `line` `count` times.
std::string Repeated(const std::string& line, int count) {
  std::string text;
  text.reserve(line.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

struct MemoryCase {
  const char* label;
  const char* dialect;
  const char* form;
  std::function<std::string()> source;
  const char* expected;  // a text of the form that shows its end was written from it
  std::function<std::string()> include = {};  // big.inc, when the source includes it
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.label; }

// The address space that every row's run gets: the listing runs of these sources fit in
// less than half of it; holding what they wait for took 40 MB to 200 MB.
constexpr long kMemoryLimit = 32L << 20;

class HostileMemory : public Scratch, public testing::WithParamInterface<MemoryCase> {};

TEST_P(HostileMemory, TheFormIsWrittenWithinALimitFarBelowWhatWaitingTook) {
  const MemoryCase& c = GetParam();
  WriteFile(Path("hostile.pas"), c.source());
  if (c.include) WriteFile(Path("big.inc"), c.include());
  Launch launch;
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers reserve terabytes of address space: there the rows run unbounded.
  launch.addressSpaceLimit = kMemoryLimit;
#endif
  ASSERT_EQ(Run({"hostile.pas", "out", std::string("-FORMAT:") + c.form, std::string("-PASCAL:") + c.dialect}, launch),
            0)
      << Out() << Err();
  std::string form = ReadFile(Path("out"));
  EXPECT_NE(form.find(c.expected), std::string::npos) << form.substr(form.size() > 2000 ? form.size() - 2000 : 0);
  std::string_view end = std::string(c.form) == "HTML" ? "</html>\n" : "\"type\":\"end\"";
  EXPECT_NE(form.find(end, form.size() - std::min<size_t>(form.size(), 200)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HostileMemory,
    testing::Values(
        MemoryCase{"BlankLines", "TURBO", "HTML", [] { return Repeated("\n", 300000); },
                   "<a id=\"L300000\" href=\"#L300000\">300000</a>  \n"},
        MemoryCase{"CommentOverLines", "FPC", "HTML",
                   [] { return "program P; {\n" + Repeated("x\n", 300000) + "} begin end.\n"; },
                   "<a id=\"L300001\" href=\"#L300001\">300001</a> <span class=\"c\">x </span>"},
        MemoryCase{"StringOverLines", "TURBO", "HTML",
                   [] { return "begin x := 'a\n" + Repeated("y\n", 300000) + "' end.\n"; },
                   "<a id=\"L300001\" href=\"#L300001\">300001</a> <span class=\"s\">y </span>"},
        MemoryCase{"FailedIncludes", "TURBO", "HTML", [] { return Repeated("{$IFDEF X}\n", 300000); },
                   "<li><a href=\"#L300000\">Line 300000</a>: <samp>include(FDEF) not possible</samp></li>"},
        MemoryCase{"NamesThatNeverEnd", "TURBO", "JSON",
                   [] { return "begin\n" + Repeated("x y z a b c d e f g\n", 60000) + "end.\n"; },
                   "{\"type\":\"ref\",\"name\":\"g\",\"spelling\":\"g\",\"file\":1,\"line\":60001,\"column\":19,"
                   "\"mark\":\"used\"}"},
        MemoryCase{"NamesThatNeverEndHtml", "TURBO", "HTML",
                   [] { return "begin\n" + Repeated("x y z a b c d e f g\n", 60000) + "end.\n"; },
                   "<li><a href=\"#L60001\">Line 60001</a>: <samp> constant maxq too small </samp></li>"},
        // The directive's line waits for the names behind the directive while its include
        // file is listed: past the bound it is written as far as it is painted.
        MemoryCase{"IncludeBehindADirectiveWithNamesAfterIt", "FPC", "HTML",
                   [] { return std::string("program P;\nbegin {$I big.inc} X := 1;\nend.\n"); },
                   "<a id=\"F2-L300000\" href=\"#F2-L300000\">2:300000</a>  \n",
                   [] { return Repeated("\n", 300000); }},
        MemoryCase{"IncludesBehindAHeldName", "FPC", "JSON",
                   [] { return "begin x\n" + Repeated("{$I n}\n", 300000) + "end.\n"; },
                   "{\"type\":\"diagnostic\",\"kind\":\"include\",\"file\":1,\"line\":300001,"
                   "\"text\":\"include(n) not possible\"}"}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.label; });

struct NameCase {
  const char* label;
  const char* source;  // DELPHI, whose names hold bytes above 127
  std::vector<std::string> html;  // texts the page holds
  std::vector<std::string> json;  // "name spelling" of each ref record
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

/// The values of every id attribute of `html` that stand more than once.
std::vector<std::string> RepeatedIds(const std::string& html) {
  std::set<std::string> seen;
  std::vector<std::string> repeated;
  for (const std::string& id : AttributeValues(html, "id")) {
    if (!seen.insert(id).second) repeated.push_back(id);
  }
  return repeated;
}

class HostileNames : public Scratch, public testing::WithParamInterface<NameCase> {};

TEST_P(HostileNames, ANameIsReadByItsOwnBytesAndItsIdIsItsOwn) {
  const NameCase& c = GetParam();
  WriteFile(Path("names.pas"), c.source);
  ASSERT_EQ(Run({"names.pas", "out.html", "-F:H", "-PAS:DELPHI"}), 0) << Out();
  std::string html = ReadFile(Path("out.html"));
  EXPECT_EQ(RepeatedIds(html), std::vector<std::string>());
  EXPECT_EQ(BrokenLinks(html), std::vector<std::string>());
  for (const std::string& text : c.html) EXPECT_NE(html.find(text), std::string::npos) << text;
  ASSERT_EQ(Run({"names.pas", "out.jsonl", "-F:J", "-PAS:DELPHI"}), 0) << Out();
  std::vector<std::string> refs;
  for (const std::string& ref : OfType(Records(ReadFile(Path("out.jsonl"))), "ref")) {
    refs.push_back(Field(ref, "name") + " " + Field(ref, "spelling"));
  }
  EXPECT_EQ(refs, c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HostileNames,
    testing::Values(
        // Windows-1252 leaves 0x81 and 0x8D free: their C1 controls, which a page may not
        // hold, show as U+FFFD; the ids keep them apart.
        NameCase{"BytesThatCodePageLeavesFree", "var A\x81, A\x8D: T;\n",
                 {"<dt id=\"i~a~81;\">a\xEF\xBF\xBD</dt>", "<dt id=\"i~a~8D;\">a\xEF\xBF\xBD</dt>",
                  "<a href=\"#i~a~81;\" title=\"var A\xEF\xBF\xBD\">A\xEF\xBF\xBD</a>"},
                 {"a\xC2\x81 A\xC2\x81", "a\xC2\x8D A\xC2\x8D", "t T"}},
        // "é" as one byte of Windows-1252 and as UTF-8: the same text, two names.
        NameCase{"OneTextTwoNames", "var caf\xE9: T;\nvar caf\xC3\xA9: T;\n",
                 {"<dt id=\"i~caf\xC3\xA9\">caf\xC3\xA9</dt>", "<dt id=\"i-caf\xC3\xA9\">caf\xC3\xA9</dt>"},
                 {"caf\xC3\xA9 caf\xC3\xA9", "t T", "caf\xC3\xA9 caf\xC3\xA9", "t T"}},
        // A UTF-8 name on a line whose comment is Windows-1252: the name is read as UTF-8.
        NameCase{"Utf8NameOnAWindows1252Line", "var Gr\xC3\xB6\xC3\x9F" "e: T; { \xE9 }\n",
                 {"<a href=\"#i-gr\xC3\xB6\xC3\x9F" "e\" title=\"var Gr\xC3\xB6\xC3\x9F" "e\">Gr\xC3\xB6\xC3\x9F" "e</a>",
                  "<span class=\"c\">{ \xC3\xA9 }</span>"},
                 {"gr\xC3\xB6\xC3\x9F" "e Gr\xC3\xB6\xC3\x9F" "e", "t T"}}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

}  // namespace
