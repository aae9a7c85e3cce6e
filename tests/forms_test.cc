// The HTML and JSON Lines forms, run through the built vinta in a scratch directory: the
// JSON references are those of the listing's index, the HTML page's links all have their
// targets and its index counts what the JSON counts, the Console says the same in every
// form, and the text of every form is UTF-8.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "form_checks.h"
#include "forms/text_code.h"
#include "scratch.h"
#include "test_files.h"

namespace {

using namespace vinta::testing_files;
using vinta::CodeOf;
using vinta::LineCode;

// Held references marked by colons inside and outside brackets, a label, numbers, a name
// longer than its key, an include file, faults of both kinds, a string over two lines.
const char kProgram[] =
    "program Forms;\n"
    "const Limit = 10;\n"
    "var a, b: Integer; averyveryverylongname_beyond_its_key: Real;\n"
    "begin\n"
    "  a := b; b := Limit;\n"
    "  Again: a := f(b, c) ; d[e] := 1\n"
    "  {$I part.inc}\n"
    "  x := 'two\n"
    "  lines' ; averyveryverylongname_beyond_its_key := 2.5;\n"
    "  if (a > b then a := 1;\n"
    "end;\n"
    "end.\n";
const char kInclude[] = "  p := q;\n  r: s;\n";

/// Every in-page link of `html` has its target, and its index counts the entries and the
/// references of `records`, the JSON of the same run.
void ExpectLinkedAndCountedAsJson(const std::string& html, const std::vector<std::string>& records,
                                  const char* what) {
  EXPECT_EQ(BrokenLinks(html), std::vector<std::string>()) << what;
  PageIndexCounts counts = HtmlIndexCounts(html);
  EXPECT_EQ(counts.entries, OfType(records, "entry").size()) << what;
  EXPECT_EQ(counts.refs, OfType(records, "ref").size()) << what;
}

class Forms : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    WriteFile(Path("prog.pas"), kProgram);
    WriteFile(Path("part.inc"), kInclude);
  }
  /// Runs vinta on prog.pas with `args`; the file it wrote, `name`.
  std::string RunForm(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), "prog.pas");
    EXPECT_EQ(Run(args), 0) << Err();
    std::string text = ReadFile(Path(name));
    fs::remove(Path(name));
    return text;
  }
};

TEST_F(Forms, JsonReferencesAreTheIndexsReferencesEntryByEntry) {
  std::vector<std::string> records = Records(RunForm("prog.jsonl", {"-FORMAT:JSON"}));
  std::string listing = RunForm("prog.vnl", {"-HEADDER:OFF", "-KEYWORDS:OFF"});
  ASSERT_FALSE(records.empty());
  std::vector<std::string> end = OfType(records, "end");
  ASSERT_EQ(end.size(), 1u);
  RefsByName index = ListingIndex(listing, std::stoll(Field(end[0], "lines")));
  EXPECT_EQ(JsonRefs(records), index);
  EXPECT_TRUE(index.count("averyveryverylongname_beyond_its_key"));
  std::vector<std::string> entries = OfType(records, "entry");
  ASSERT_EQ(entries.size(), index.size());
  for (const std::string& entry : entries) {
    EXPECT_EQ(std::stoul(Field(entry, "refs")), index[Field(entry, "name")].size()) << entry;
  }
}

TEST_F(Forms, JsonRecordsStandInTheOrderTheRunMetThem) {
  std::vector<std::string> records = Records(RunForm("prog.jsonl", {"-F:J"}));
  std::vector<std::string> types;
  for (const std::string& record : records) {
    std::string type = Field(record, "type");
    if (types.empty() || types.back() != type) types.push_back(type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"header", "file", "ref", "file", "ref", "diagnostic", "ref",
                                             "diagnostic", "keyword", "entry", "end"}));
  EXPECT_EQ(records[0],
            "{\"type\":\"header\",\"schema\":2,\"tool\":\"VINTA\",\"version\":\"1.1\",\"dialect\":\"TURBO\","
            "\"title\":\"PROG.PAS\",\"date\":\"1991-03-07\",\"time\":\"09:05\"}");
  EXPECT_EQ(records[1], "{\"type\":\"file\",\"file\":1,\"path\":\"prog.pas\"}");
  std::vector<std::string> refs = OfType(records, "ref");
  // A held reference waits for its colon, and the ones behind it wait for it.
  std::vector<std::string> line5;
  for (const std::string& ref : refs) {
    if (Field(ref, "line") == "5") line5.push_back(Field(ref, "name") + Field(ref, "mark"));
  }
  EXPECT_EQ(line5, (std::vector<std::string>{"aassigned", "bused", "bassigned", "limitused"}));
  EXPECT_EQ(refs[0], "{\"type\":\"ref\",\"name\":\"forms\",\"spelling\":\"Forms\",\"file\":1,"
                     "\"line\":1,\"column\":9,\"mark\":\"declared\"}");
  std::vector<std::string> fromInclude;
  for (const std::string& ref : refs) {
    if (!Field(ref, "include_path").empty()) {
      fromInclude.push_back(Field(ref, "name") + " " + Field(ref, "line") + " " + Field(ref, "include_line") +
                            ":" + Field(ref, "column") + " " + Field(ref, "mark"));
    }
  }
  EXPECT_EQ(fromInclude, (std::vector<std::string>{"p 7 1:3 assigned", "q 7 1:8 used", "r 7 2:3 labelled",
                                                   "s 7 2:6 used"}));
  EXPECT_EQ(OfType(records, "file")[1],
            "{\"type\":\"file\",\"file\":2,\"path\":\"part.inc\",\"from_file\":1,\"from_line\":7}");
  std::vector<std::string> diagnostics = OfType(records, "diagnostic");
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_EQ(diagnostics[0], "{\"type\":\"diagnostic\",\"kind\":\"bracket\",\"file\":1,\"line\":10,"
                            "\"text\":\"??? error in bracket structure, detected at line:     10\"}");
  EXPECT_EQ(Field(diagnostics[1], "kind"), "blockstructure");
  EXPECT_EQ(records.back(), "{\"type\":\"end\",\"lines\":12,\"files\":2,\"entries\":" +
                                std::to_string(OfType(records, "entry").size()) + ",\"refs\":" +
                                std::to_string(refs.size()) + ",\"diagnostics\":2}");
}

TEST_F(Forms, ReportsAndFilesWaitBehindAHeldReference) {
  // "a" may still be marked by a colon until the semicolon; the report of the open bracket
  // and the include file's record, made after it, come after it.
  WriteFile(Path("prog.pas"), "begin\n  a (b;\n  c {$I part.inc}\nend.\n");
  std::vector<std::string> order;
  for (const std::string& record : Records(RunForm("prog.jsonl", {"-F:J", "-K:OFF"}))) {
    std::string type = Field(record, "type");
    if (type == "ref" || type == "diagnostic" || type == "file") order.push_back(type + " " + Field(record, "name") + Field(record, "kind") + Field(record, "path"));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"file prog.pas", "ref a", "ref b", "diagnostic bracket", "ref c",
                                             "file part.inc", "ref p", "ref q", "ref r", "ref s"}));
}

TEST_F(Forms, KeywordRecordsAndStatisticsOnlyWithKeywordsOn) {
  std::vector<std::string> on = Records(RunForm("prog.jsonl", {"-F:J"}));
  std::vector<std::string> off = Records(RunForm("prog.jsonl", {"-F:J", "-KEYWORDS:OFF"}));
  EXPECT_EQ(OfType(on, "keyword")[0], "{\"type\":\"keyword\",\"name\":\"BEGIN\",\"count\":1}");
  EXPECT_TRUE(OfType(off, "keyword").empty());
  EXPECT_EQ(off.size() + OfType(on, "keyword").size(), on.size());
  EXPECT_NE(RunForm("prog.html", {"-F:H"}).find("id=\"keywords\""), std::string::npos);
  EXPECT_EQ(RunForm("prog.html", {"-F:H", "-K:OFF"}).find("id=\"keywords\""), std::string::npos);
}

TEST_F(Forms, HtmlLinksAllHaveTargetsAndItsIndexCountsWhatTheJsonCounts) {
  for (const char* pageLength : {"-PAGELGT:46", "-PAGELGT:3", "-PAGELGT:0"}) {
    std::string html = RunForm("prog.html", {"-FORMAT:HTML", pageLength});
    ExpectLinkedAndCountedAsJson(html, Records(RunForm("prog.jsonl", {"-FORMAT:JSON", pageLength})), pageLength);
    EXPECT_EQ(Occurrences(html, "<a id=\"L"), 12u) << pageLength;
  }
}

TEST_F(Forms, HtmlStylesTheCodeAndShowsEachDiagnosticAtItsLine) {
  std::string html = RunForm("prog.html", {"-F:H", "-PAGELGT:5"});
  EXPECT_NE(html.find("<a id=\"L1\" href=\"#L1\">    1</a> <b>program</b> "
                      "<a href=\"#i-forms\">Forms</a>;"),
            std::string::npos);
  // A string over two lines is styled on both.
  EXPECT_NE(html.find("<a href=\"#i-x\">x</a> := <span class=\"s\">'two </span>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"s\">  lines'</span>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"c\">{$I part.inc}</span> \n"), std::string::npos);
  EXPECT_NE(html.find("then</b> <a href=\"#i-a\">a</a> := <a href=\"#i-1\">1</a>; \n<strong class=\"dg\" "
                      "role=\"note\">??? error in bracket structure, detected at line:     10</strong>"),
            std::string::npos);
  // Three page blocks of five lines and the summary's link to each diagnostic's line.
  EXPECT_EQ(Occurrences(html, "<section class=\"page\""), 3u);
  EXPECT_NE(html.find("<li><a href=\"#L10\">Line 10</a>: <samp>??? error in bracket"), std::string::npos);
  EXPECT_NE(html.find("<dt id=\"i-a\">a</dt><dd class=\"refs\"><a class=\"m0\" href=\"#L3\">3*</a> "
                      "<a class=\"m1\" href=\"#L5\">5=</a> "),
            std::string::npos);
}

TEST_F(Forms, AnIncludeDirectiveEndsWhereItsSourceLineWasLeft) {
  // The rest of the line is read once the include file ends: TURBO knows no "//" comment.
  WriteFile(Path("prog.pas"), "{$I part.inc} // rest\nbegin\n{$I missing.inc} x;\n  $ INCLUDE(part.inc)\nend.\n");
  std::string html = RunForm("prog.html", {"-F:H"});
  EXPECT_NE(html.find("</a> <span class=\"c\">{$I part.inc}</span> // <a href=\"#i-rest\">rest</a> \n"),
            std::string::npos);
  EXPECT_NE(html.find("</a> <span class=\"c\">{$I missing.inc}</span> <a href=\"#i-x\">x</a>;"), std::string::npos);
  EXPECT_NE(html.find("</a>   <a href=\"#i-$include\">$ INCLUDE</a>(part.inc)"), std::string::npos);
  std::vector<std::string> records = OfType(Records(RunForm("prog.jsonl", {"-F:J"})), "ref");
  std::vector<std::string> dollar;
  for (const std::string& ref : records) {
    if (Field(ref, "name") == "$include") dollar.push_back(Field(ref, "spelling") + " " + Field(ref, "column"));
  }
  EXPECT_EQ(dollar, std::vector<std::string>{"$ INCLUDE 3"});
}

TEST_F(Forms, TheConsoleSaysTheSameInEveryForm) {
  // The page counter steps through the index's pages in every form: short and odd page
  // lengths, few references a line, none or all on one line, long names, no statistics.
  std::string source = kProgram;
  for (int i = 0; i < 40; ++i) source.insert(source.rfind("end;"), "  a := b; averyveryverylongname_beyond_its_key := a;\n");
  WriteFile(Path("prog.pas"), source);
  const std::vector<std::vector<std::string>> settings = {
      {}, {"-PAGELGT:4"}, {"-PAGELGT:0"}, {"-PAGELGT:1"}, {"-PAGELGT:7", "-COLUMNS:2"},
      {"-COLUMNS:0"}, {"-COLUMNS:-3", "-PAGELGT:5"}, {"-KEYWORDS:OFF", "-PAGELGT:3"}, {"-PAGELGT:-2"}};
  for (const std::vector<std::string>& options : settings) {
    std::vector<std::string> console;
    for (const char* form : {"-FORMAT:LISTING", "-FORMAT:HTML", "-FORMAT:JSON"}) {
      std::vector<std::string> args = {"prog.pas", "out", form};
      args.insert(args.end(), options.begin(), options.end());
      int code = Run(args);
      console.push_back(std::to_string(code) + "|" + Out() + "|" + Err());
      fs::remove(Path("out"));
    }
    std::string shown = options.empty() ? "defaults" : options[0];
    EXPECT_EQ(console[0], console[1]) << shown;
    EXPECT_EQ(console[0], console[2]) << shown;
    EXPECT_NE(console[0].find("??? error in bracket structure, detected at line:"), std::string::npos) << console[0];
  }
}

TEST_F(Forms, EveryLineIsUtf8AsUtf8OrCodePage865) {
  // "Grüße" in UTF-8, where each of "ü" and "ß" is two bytes and one column; "øÆ" in
  // code page 865; a delete character (127).
  WriteFile(Path("prog.pas"), "begin\n  s := 'Gr\xC3\xBC\xC3\x9F" "e'; t := u;\n  v := '\x9B\x92'; w := y;\n"
                              "  { \x7F } z;\nend.\n");
  std::string html = RunForm("prog.html", {"-F:H"});
  std::string json = RunForm("prog.jsonl", {"-F:J"});
  EXPECT_NE(CodeOf(html), LineCode::CodePage);
  EXPECT_NE(CodeOf(json), LineCode::CodePage);
  EXPECT_NE(html.find("'Gr\xC3\xBC\xC3\x9F" "e'"), std::string::npos);
  EXPECT_NE(html.find("'\xC3\xB8\xC3\x86'"), std::string::npos);
  EXPECT_NE(html.find("{ \xE2\x90\xA1 }"), std::string::npos);
  // Columns count characters in a UTF-8 line, bytes in any other.
  std::vector<std::string> columns;
  for (const std::string& ref : OfType(Records(json), "ref")) columns.push_back(Field(ref, "name") + Field(ref, "column"));
  EXPECT_EQ(columns, (std::vector<std::string>{"s3", "t17", "u22", "v3", "w14", "y19", "z9"}));
}

TEST_F(Forms, EachReportIsADiagnosticAtItsPlace) {
  std::string source = "begin\n  x := 1; {$I missing.inc}\n  " + std::string(250, 'a') + "\n ";
  for (int i = 0; i < 35; ++i) source += " q" + std::to_string(i);
  source += " :\n";
  // 1020 names of one first character fill its probe sequence: the last is dropped.
  for (int i = 0; i < 1020; ++i) source += "  n" + std::to_string(i) + ";\n";
  source += "end.\n";
  WriteFile(Path("prog.pas"), source);
  std::vector<std::string> kinds;
  for (const std::string& record : OfType(Records(RunForm("prog.jsonl", {"-F:J"})), "diagnostic")) {
    kinds.push_back(Field(record, "kind") + " " + Field(record, "line") + " " + Field(record, "text"));
  }
  ASSERT_EQ(kinds.size(), 4u);
  EXPECT_EQ(kinds[0], "include 2 include(MISSING.INC) not possible");
  EXPECT_EQ(kinds[1], "long-line 3 Warning: too long line found, was truncated.");
  // The long name on line 3 waits in the PendingQueue with the 35 names behind it.
  EXPECT_EQ(kinds[2], "maxq 4  constant maxq too small ");
  // The overflow stands where the Console's report at the end says it was.
  std::string overflow = kinds[3].substr(kinds[3].find(' ', 9) + 1);
  EXPECT_TRUE(kinds[3].starts_with("overflow ")) << kinds[3];
  EXPECT_NE((Out() + Err()).find(overflow), std::string::npos) << overflow;
}

TEST_F(Forms, TheFormGoesToStandardOutputForADash) {
  Launch launch;
  launch.output = Output::Pipe;
  ASSERT_EQ(Run({"prog.pas", "-", "-F:J"}, launch), 0) << Err();
  std::vector<std::string> records = Records(Piped());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(Field(records[0], "type"), "header");
  EXPECT_EQ(Field(records.back(), "type"), "end");
}

}  // namespace

namespace {

// FPC and DELPHI list include files where they are included: a file included twice, one
// nested in it, one missing, a comment over lines, a label, a long name, a reference
// behind a directive on its line, faults in the source and in an include file, a UTF-8
// line and a Windows-1252 one.
const char kObjectPascalProgram[] =
    "program Forms; // Gr\xC3\xBC\xC3\x9F" "e\n"
    "{$I part.inc} Total := Count;\n"
    "begin\n"
    "  Total := 0; { a comment\n"
    "  over lines }\n"
    "  {$I part.inc}\n"
    "  {$I missing.inc}\n"
    "  Again: Total := Total + Limit;\n"
    "  an_identifier_of_many_more_characters_than_a_key := (1;\n"
    "end.\n";
const char kObjectPascalPart[] = "var Count, Total: Integer; s: string = 'caf\xE9';\n{$I nested.inc}\n";
const char kObjectPascalNested[] = "const Limit = 10;\nbegin end; until;\n";

class ObjectPascalForms : public Forms, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Forms::SetUp();
    WriteFile(Path("prog.pas"), kObjectPascalProgram);
    WriteFile(Path("part.inc"), kObjectPascalPart);
    WriteFile(Path("nested.inc"), kObjectPascalNested);
  }
  std::string RunDialect(const std::string& name, std::vector<std::string> args) {
    args.push_back(std::string("-PASCAL:") + GetParam());
    return RunForm(name, args);
  }
};

TEST_P(ObjectPascalForms, JsonReferencesAreTheIndexsWithTheirFiles) {
  for (const char* pageLength : {"-PAGELGT:46", "-PAGELGT:4"}) {
    std::vector<std::string> records = Records(RunDialect("prog.jsonl", {"-F:J", pageLength}));
    std::string listing = RunDialect("prog.vnl", {"-HEADDER:OFF", "-KEYWORDS:OFF", pageLength});
    std::vector<std::string> end = OfType(records, "end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(Field(end[0], "files"), "3");
    RefsByName index = ObjectPascalIndex(listing, 3, "prog.pas", std::stoll(Field(end[0], "lines")));
    EXPECT_EQ(JsonRefs(records), index) << pageLength;
    EXPECT_EQ(index["limit"], (std::vector<ShownRef>{{1, '*', 3}, {1, '*', 3}, {8, ' ', 1}})) << pageLength;
    EXPECT_TRUE(index.count("an_identifier_of_many_more_characters_than_a_key")) << pageLength;
  }
}

TEST_P(ObjectPascalForms, JsonRecordsGiveEachFileAndLine) {
  std::vector<std::string> records = Records(RunDialect("prog.jsonl", {"-F:J"}));
  // A file has a record at every opening, with the place of its directive; no ref record
  // has an include_path: the lines of include files are listed.
  EXPECT_EQ(OfType(records, "file"),
            (std::vector<std::string>{"{\"type\":\"file\",\"file\":1,\"path\":\"prog.pas\"}",
                                      "{\"type\":\"file\",\"file\":2,\"path\":\"part.inc\",\"from_file\":1,\"from_line\":2}",
                                      "{\"type\":\"file\",\"file\":3,\"path\":\"nested.inc\",\"from_file\":2,\"from_line\":2}",
                                      "{\"type\":\"file\",\"file\":2,\"path\":\"part.inc\",\"from_file\":1,\"from_line\":6}",
                                      "{\"type\":\"file\",\"file\":3,\"path\":\"nested.inc\",\"from_file\":2,\"from_line\":2}"}));
  std::vector<std::string> refs = OfType(records, "ref");
  EXPECT_EQ(refs[1], "{\"type\":\"ref\",\"name\":\"count\",\"spelling\":\"Count\",\"file\":2,\"line\":1,"
                     "\"column\":5,\"mark\":\"declared\",\"scope\":\"Forms\",\"decl\":\"var\"}");
  for (const std::string& ref : refs) EXPECT_EQ(Field(ref, "include_path"), "") << ref;
  // The names behind a directive on its line come after those of its include file.
  std::vector<std::string> order;
  for (const std::string& ref : refs) {
    if (Field(ref, "name") == "total") order.push_back(Field(ref, "file") + ":" + Field(ref, "line") + Field(ref, "mark"));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"2:1declared", "1:2used", "1:4assigned", "2:1declared",
                                             "1:8assigned", "1:8used"}));
  std::vector<std::string> diagnostics;
  for (const std::string& record : OfType(records, "diagnostic")) {
    diagnostics.push_back(Field(record, "kind") + " " + Field(record, "file") + ":" + Field(record, "line") + " " +
                          Field(record, "text"));
  }
  EXPECT_EQ(diagnostics, (std::vector<std::string>{
                             "blockstructure 3:2 ??? error in blockstructure, detected at line:   3:2",
                             "blockstructure 3:2 ??? error in blockstructure, detected at line:   3:2",
                             "include 1:7 include(missing.inc) not possible",
                             "bracket 1:9 ??? error in bracket structure, detected at line:      9"}));
  EXPECT_EQ(records.back(), "{\"type\":\"end\",\"lines\":10,\"files\":3,\"entries\":" +
                                std::to_string(OfType(records, "entry").size()) + ",\"refs\":" +
                                std::to_string(refs.size()) + ",\"diagnostics\":4}");
}

TEST_P(ObjectPascalForms, HtmlLinesOfEveryFileHaveAnchorsThatTheIndexLinksTo) {
  for (const char* pageLength : {"-PAGELGT:46", "-PAGELGT:3", "-PAGELGT:0"}) {
    std::string html = RunDialect("prog.html", {"-F:H", pageLength});
    ExpectLinkedAndCountedAsJson(html, Records(RunDialect("prog.jsonl", {"-F:J", pageLength})), pageLength);
    // Ten source lines and the four lines of the include files, each anchored once.
    EXPECT_EQ(Occurrences(html, "<a id=\"L"), 10u) << pageLength;
    EXPECT_EQ(Occurrences(html, "<a id=\"F"), 4u) << pageLength;
  }
  std::string html = RunDialect("prog.html", {"-F:H"});
  // The names behind the directive are uses of the include file's declarations, listed
  // before them.
  EXPECT_NE(html.find("<span class=\"c\">{$I part.inc}</span> <a href=\"#F2-L1\" title=\"var Forms.Total\">Total</a> := "
                      "<a href=\"#F2-L1\" title=\"var Forms.Count\">Count</a>; \n      <i>part.inc</i>\n"
                      "<a id=\"F2-L1\" href=\"#F2-L1\">  2:1</a> <b>var</b> <a href=\"#i-count\" title=\"var Forms.Count\">Count</a>"),
            std::string::npos);
  // Listed again, the include file's lines link to their first listing.
  EXPECT_NE(html.find("\n<a href=\"#F3-L2\">  3:2</a> <b>begin</b> <b>end</b>; <b>until</b>;"), std::string::npos);
  EXPECT_NE(html.find("<a id=\"L5\" href=\"#L5\">    5</a> <span class=\"c\">  over lines }</span>"), std::string::npos);
  // Included again inside a statement part, "const Limit" declares an inline constant.
  EXPECT_NE(html.find("<dt id=\"i-limit\">limit</dt><dd class=\"refs\"><a class=\"m0\" href=\"#F3-L1\">3:1* const</a> "
                      "<a class=\"m0\" href=\"#F3-L1\">3:1* var</a> <a class=\"m3\" href=\"#L8\">8</a> </dd>"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td class=\"num\">3</td><td><code>nested.inc</code></td></tr>"), std::string::npos);
  EXPECT_NE(html.find("<td><code>nested.inc</code></td><td class=\"num\"><a href=\"#F2-L2\">2:2</a></td>"),
            std::string::npos);
  EXPECT_NE(html.find("<li><a href=\"#F3-L2\">Line 3:2</a>: <samp>??? error in blockstructure"), std::string::npos);
  EXPECT_NE(html.find("<a id=\"F3-L2\" href=\"#F3-L2\">  3:2</a> <b>begin</b> <b>end</b>; <b>until</b>; \n<strong "
                      "class=\"dg\" role=\"note\">??? error in blockstructure, detected at line:   3:2</strong>"),
            std::string::npos);
}

TEST_P(ObjectPascalForms, ALineThatIsNotUtf8IsWindows1252) {
  std::string html = RunDialect("prog.html", {"-F:H"});
  std::string json = RunDialect("prog.jsonl", {"-F:J"});
  EXPECT_EQ(CodeOf(html), LineCode::Utf8);
  EXPECT_NE(CodeOf(json), LineCode::CodePage);
  EXPECT_NE(html.find("// Gr\xC3\xBC\xC3\x9F" "e"), std::string::npos);
  // "é" is 233 in Windows-1252; code page 865 reads it as "Θ".
  EXPECT_NE(html.find("<span class=\"s\">'caf\xC3\xA9'</span>"), std::string::npos);
  std::vector<std::string> columns;
  for (const std::string& ref : OfType(Records(json), "ref")) {
    if (Field(ref, "line") == "1" && Field(ref, "file") == "1") columns.push_back(Field(ref, "name") + Field(ref, "column"));
  }
  EXPECT_EQ(columns, std::vector<std::string>{"forms9"});
}

TEST_P(ObjectPascalForms, TheConsoleSaysTheSameInEveryForm) {
  for (const char* pageLength : {"-PAGELGT:46", "-PAGELGT:3", "-PAGELGT:0", "-PAGELGT:-2"}) {
    std::vector<std::string> console;
    for (const char* form : {"-FORMAT:LISTING", "-FORMAT:HTML", "-FORMAT:JSON"}) {
      int code = Run({"prog.pas", "out", form, pageLength, std::string("-PASCAL:") + GetParam()});
      console.push_back(std::to_string(code) + "|" + Out() + "|" + Err());
      fs::remove(Path("out"));
    }
    EXPECT_EQ(console[0], console[1]) << pageLength;
    EXPECT_EQ(console[0], console[2]) << pageLength;
  }
}

TEST_P(ObjectPascalForms, DelphiNamesHoldBytesAbove127AndAnAmpersandNameIsEscaped) {
  // DELPHI reads bytes above 127 as letters: "größe" is one name there, "gr" and "e" in FPC.
  WriteFile(Path("prog.pas"), "program P;\nvar &begin, gr\xC3\xB6\xC3\x9F" "e: Integer;\n"
                              "begin &begin := 1; gr\xC3\xB6\xC3\x9F" "e := 2 end.\n");
  std::string html = RunDialect("prog.html", {"-F:H"});
  EXPECT_EQ(BrokenLinks(html), std::vector<std::string>());
  EXPECT_NE(html.find("<dt id=\"i-&amp;begin\">&amp;begin</dt>"), std::string::npos);
  // In FPC the bytes above 127 break the list of names, which then declares nothing before
  // them: the use links to its index entry.
  const bool delphi = std::string(GetParam()) == "DELPHI";
  std::string use = delphi ? "<a href=\"#L2\" title=\"var P.&amp;begin\">" : "<a href=\"#i-&amp;begin\">";
  EXPECT_NE(html.find("<b>begin</b> " + use + "&amp;begin</a> := "), std::string::npos);
  std::vector<std::string> names;
  for (const std::string& entry : OfType(Records(RunDialect("prog.jsonl", {"-F:J"})), "entry")) {
    names.push_back(Field(entry, "name") + " " + Field(entry, "refs"));
  }
  const std::vector<std::string> delphiNames = {"1 1", "2 1", "&begin 2", "gr\xC3\xB6\xC3\x9F" "e 2", "integer 1", "p 1"};
  const std::vector<std::string> fpcNames = {"1 1", "2 1", "&begin 2", "e 2", "gr 2", "integer 1", "p 1"};
  EXPECT_EQ(names, delphi ? delphiNames : fpcNames);
}

TEST_P(ObjectPascalForms, ALineFarLongerThanTheOldCapacityIsWrittenWhole) {
  // These dialects cut no line: a line of 3,000 names is painted and indexed whole.
  std::string line = "begin";
  for (int i = 0; i < 3000; ++i) line += " x := y;";
  WriteFile(Path("prog.pas"), "program P;\nvar x, y: Integer;\n" + line + "\nend.\n");
  std::string html = RunDialect("prog.html", {"-F:H"});
  EXPECT_EQ(BrokenLinks(html), std::vector<std::string>());
  size_t links = 0;
  const std::string use = "<a href=\"#L2\" title=\"var P.y\">y</a>;";
  for (size_t at = html.find(use); at != std::string::npos; at = html.find(use, at + 1)) {
    ++links;
  }
  EXPECT_EQ(links, 3000u);
  std::vector<std::string> ends = OfType(Records(RunDialect("prog.jsonl", {"-F:J"})), "entry");
  EXPECT_EQ(ends, (std::vector<std::string>{"{\"type\":\"entry\",\"name\":\"integer\",\"refs\":1}",
                                            "{\"type\":\"entry\",\"name\":\"p\",\"refs\":1}",
                                            "{\"type\":\"entry\",\"name\":\"x\",\"refs\":3001}",
                                            "{\"type\":\"entry\",\"name\":\"y\",\"refs\":3001}"}));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ObjectPascalForms, ::testing::Values("FPC", "DELPHI"));

}  // namespace

namespace {

// A unit of FPC: a class with fields listed over two lines, a method declared in the class
// and defined with its heading over two lines, a local behind a UTF-8 comment (its column
// counts characters), a use of a field, the local, the parameter and Result in the body,
// and a name that the unit does not declare.
const char kUnitSource[] =
    "unit Shapes;\n"
    "\n"
    "interface\n"
    "\n"
    "type\n"
    "  TShape = class(TObject)\n"
    "  private\n"
    "    FWidth,\n"
    "    FHeight: Integer;\n"
    "  public\n"
    "    function Area(Scale: Integer): Integer;\n"
    "  end;\n"
    "\n"
    "implementation\n"
    "\n"
    "function TShape.Area(\n"
    "  Scale: Integer): Integer;\n"
    "var { gr\xC3\xB6\xC3\x9F" "er } Total: Integer;\n"
    "begin\n"
    "  Total := FWidth * FHeight;\n"
    "  Result := Total * Scale + Missing;\n"
    "end;\n"
    "\n"
    "end.\n";

class DeclarationForms : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    WriteFile(Path("shapes.pas"), kUnitSource);
  }
  std::string RunUnit(const std::string& name, const std::string& form) {
    EXPECT_EQ(Run({"shapes.pas", name, form, "-PASCAL:FPC"}), 0) << Err();
    return ReadFile(Path(name));
  }
};

/// The object that field `key` of `record` holds, "{...}"; empty when it has none.
std::string ObjectField(const std::string& record, const std::string& key) {
  size_t at = record.find("\"" + key + "\":{");
  if (at == std::string::npos) return {};
  size_t start = at + key.size() + 3;
  return record.substr(start, record.find('}', start) - start + 1);
}

TEST_F(DeclarationForms, EachRefSaysItsScopeWhatItDeclaresAndWhereItsUseIsDeclared) {
  std::vector<std::string> records = Records(RunUnit("shapes.jsonl", "-F:J"));
  EXPECT_EQ(Field(records[0], "schema"), "2");
  std::vector<std::string> refs;
  for (const std::string& ref : OfType(records, "ref")) {
    refs.push_back(Field(ref, "name") + " " + Field(ref, "line") + ":" + Field(ref, "column") + " " +
                   Field(ref, "mark") + " | " + Field(ref, "scope") + " | " + Field(ref, "decl") + " | " +
                   Field(ref, "body") + " | " + ObjectField(ref, "target"));
  }
  const std::string kTotal = "{\"file\":1,\"line\":18,\"column\":16}";
  EXPECT_EQ(refs, (std::vector<std::string>{
                      "shapes 1:6 declared | Shapes | unit |  | ",
                      "tshape 6:3 declared | Shapes | type |  | ",
                      "tobject 6:18 used | Shapes |  |  | ",
                      "private 7:3 used | Shapes.TShape |  |  | ",
                      "fwidth 8:5 declared | Shapes.TShape | field |  | ",
                      "fheight 9:5 declared | Shapes.TShape | field |  | ",
                      "integer 9:14 used | Shapes.TShape |  |  | ",
                      "public 10:3 used | Shapes.TShape |  |  | ",
                      "area 11:14 declared | Shapes.TShape | function |  | ",
                      "scale 11:19 declared | Shapes.TShape | parameter |  | ",
                      "integer 11:26 used | Shapes.TShape |  |  | ",
                      "integer 11:36 used | Shapes.TShape |  |  | ",
                      "tshape 16:10 used | Shapes |  |  | {\"file\":1,\"line\":6,\"column\":3}",
                      "area 16:17 declared | Shapes | function | true | ",
                      "scale 17:3 declared | Shapes.TShape.Area | parameter |  | ",
                      "integer 17:10 used | Shapes.TShape.Area |  |  | ",
                      "integer 17:20 used | Shapes.TShape.Area |  |  | ",
                      "total 18:16 declared | Shapes.TShape.Area | var |  | ",
                      "integer 18:23 used | Shapes.TShape.Area |  |  | ",
                      "total 20:3 assigned | Shapes.TShape.Area |  |  | " + kTotal,
                      "fwidth 20:12 used | Shapes.TShape.Area |  |  | {\"file\":1,\"line\":8,\"column\":5}",
                      "fheight 20:21 used | Shapes.TShape.Area |  |  | {\"file\":1,\"line\":9,\"column\":5}",
                      "result 21:3 assigned | Shapes.TShape.Area |  |  | {\"file\":1,\"line\":16,\"column\":17}",
                      "total 21:13 used | Shapes.TShape.Area |  |  | " + kTotal,
                      "scale 21:21 used | Shapes.TShape.Area |  |  | {\"file\":1,\"line\":17,\"column\":3}",
                      "missing 21:29 used | Shapes.TShape.Area |  |  | ",
                  }));
}

TEST_F(DeclarationForms, ADeclRecordPerDeclarationFollowsTheRefsOfItsLine) {
  std::vector<std::string> records = Records(RunUnit("shapes.jsonl", "-F:J"));
  auto decl = [](const char* name, const char* kind, const char* scope, int line, int column, bool body) {
    return std::string("{\"type\":\"decl\",\"name\":\"") + name + "\",\"kind\":\"" + kind + "\",\"scope\":\"" + scope +
           "\",\"file\":1,\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column) +
           ",\"body\":" + (body ? "true" : "false") + "}";
  };
  EXPECT_EQ(OfType(records, "decl"), (std::vector<std::string>{
                                         decl("Shapes", "unit", "", 1, 6, false),
                                         decl("TShape", "type", "Shapes", 6, 3, false),
                                         decl("FWidth", "field", "Shapes.TShape", 8, 5, false),
                                         decl("FHeight", "field", "Shapes.TShape", 9, 5, false),
                                         decl("Area", "function", "Shapes.TShape", 11, 14, false),
                                         decl("Scale", "parameter", "Shapes.TShape.Area", 11, 19, false),
                                         decl("Area", "function", "Shapes.TShape", 16, 17, true),
                                         decl("Scale", "parameter", "Shapes.TShape.Area", 17, 3, false),
                                         decl("Total", "var", "Shapes.TShape.Area", 18, 16, false),
                                     }));
  // Each stands behind the last ref of its line, before anything of a later line.
  for (size_t i = 0; i < records.size(); ++i) {
    if (Field(records[i], "type") != "decl") continue;
    std::string line = Field(records[i], "line");
    bool behindItsLine = Field(records[i - 1], "line") == line;
    bool beforeTheNext = i + 1 == records.size() || Field(records[i + 1], "type") != "ref" ||
                         Field(records[i + 1], "line") != line;
    EXPECT_TRUE(behindItsLine && beforeTheNext) << records[i];
  }
}

TEST_F(DeclarationForms, AUseLinksToItsDeclarationsLineAndNamesCarryTheirKindAndPath) {
  std::string html = RunUnit("shapes.html", "-F:H");
  EXPECT_EQ(BrokenLinks(html), std::vector<std::string>());
  const char* shown[] = {
      // Declarations link to their index entry, uses to their declaration's line.
      "<a href=\"#i-tshape\" title=\"type Shapes.TShape\">TShape</a> = <b>class</b>(<a href=\"#i-tobject\">TObject</a>)",
      "<a href=\"#i-fwidth\" title=\"field Shapes.TShape.FWidth\">FWidth</a>, \n",
      // The heading over two lines, decided at its end.
      "<b>function</b> <a href=\"#L6\" title=\"type Shapes.TShape\">TShape</a>.<a href=\"#i-area\" "
      "title=\"function Shapes.TShape.Area\">Area</a>( \n",
      "<a href=\"#i-scale\" title=\"parameter Shapes.TShape.Area.Scale\">Scale</a>: <a href=\"#i-integer\">Integer</a>)",
      "<a href=\"#L18\" title=\"var Shapes.TShape.Area.Total\">Total</a> := <a href=\"#L8\" "
      "title=\"field Shapes.TShape.FWidth\">FWidth</a> * <a href=\"#L9\" title=\"field Shapes.TShape.FHeight\">FHeight</a>;",
      "<a href=\"#L16\" title=\"function Shapes.TShape.Area\">Result</a> := ",
      "<a href=\"#L17\" title=\"parameter Shapes.TShape.Area.Scale\">Scale</a> + <a href=\"#i-missing\">Missing</a>;",
      // The index says each declaration's kind.
      "<dt id=\"i-area\">area</dt><dd class=\"refs\"><a class=\"m0\" href=\"#L11\">11* function</a> "
      "<a class=\"m0\" href=\"#L16\">16* function</a> </dd>",
      "<dt id=\"i-total\">total</dt><dd class=\"refs\"><a class=\"m0\" href=\"#L18\">18* var</a> "
      "<a class=\"m1\" href=\"#L20\">20=</a> <a class=\"m3\" href=\"#L21\">21</a> </dd>",
      "<dt id=\"i-missing\">missing</dt><dd class=\"refs\"><a class=\"m3\" href=\"#L21\">21</a> </dd>",
  };
  for (const char* text : shown) EXPECT_NE(html.find(text), std::string::npos) << text;
}

}  // namespace
