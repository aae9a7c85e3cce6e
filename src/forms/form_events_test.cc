// The HTML and JSON forms written from their events alone: no run stands behind them, only
// the settings, a file system for their spill files and an empty table.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/make_form.h"
#include "symbols/symbol_table.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

// Plays the part of the run for one form: construction calls Begin, then Source is called for each
// line, and End once. The form holds references to the members above writer, which therefore
// stands last and is destroyed first.
struct ToldForm {
  explicit ToldForm(OutputForm form) {
    settings.title = "TOLD.PAS";
    table.CreateSymbolTable();
    // The values go by position: no listed files, no name facts, both directories empty, then date
    // and time. The project fields stay empty, which makes this a single run.
    FormHead head{"told.pas", "TURBO", false, false, LineCode::CodePage, "", "", "2001-02-03", "04:05"};
    writer = MakeForm(form, FormRun{settings, machine.files, table}, machine.heap, out, "told.out", head);
    writer->Begin();
  }
  void Source(std::string_view text, int64_t number, int64_t page) {
    // The page is told before the line, because the HTML form stores the current page in a line
    // when the line arrives. Starting from 0, the first call with page 1 tells it too.
    if (page != this->page) writer->OnPage(page);
    this->page = page;
    writer->OnSourceLine(text, number);
  }
  // Forms gather their text in large chunks, so the output is complete only after this call.
  std::string End(int64_t sourceLines) {
    writer->End(sourceLines);
    return out.text;
  }

  TestMachine machine;
  RunSettings settings;
  bool trace = false;
  SymbolTable table{trace, machine.console, machine.heap};
  StringChannel out;
  int64_t page = 0;
  std::unique_ptr<FormWriter> writer;
};

TEST(FormEventsTest, TheDateAndTimeComeFromTheHead) {
  struct Case {
    OutputForm form;
    const char* shows;
  };
  for (const Case& c : {Case{OutputForm::Json, "\"date\":\"2001-02-03\",\"time\":\"04:05\""},
                        Case{OutputForm::Html, "<time datetime=\"2001-02-03T04:05\">2001-02-03 04:05</time>"}}) {
    ToldForm told(c.form);
    told.Source("x ", 1, 1);
    EXPECT_NE(told.End(1).find(c.shows), std::string::npos) << c.shows;
  }
}

TEST(FormEventsTest, HtmlPagesAndNumbersAreTheLinesTold) {
  ToldForm told(OutputForm::Html);
  told.Source("first ", 41, 6);
  told.Source("second ", 42, 7);
  std::string page = told.End(42);
  size_t sixth = page.find("<h3 class=\"ph\" id=\"P6\">");
  size_t seventh = page.find("<h3 class=\"ph\" id=\"P7\">");
  ASSERT_NE(sixth, std::string::npos);
  ASSERT_NE(seventh, std::string::npos);
  size_t first = page.find("first");
  size_t second = page.find("second");
  // Each text must stand behind its own page's heading and before the next one.
  EXPECT_TRUE(sixth < first && first < seventh && seventh < second);
  EXPECT_NE(page.find("   41"), std::string::npos);
  // Only two lines were told; 42 comes from the argument of End.
  EXPECT_NE(page.find("<th scope=\"row\">Lines</th><td class=\"num\">42</td>"), std::string::npos);
}

TEST(FormEventsTest, JsonIncludeStandsAtTheSourceLineToldAndTheEndCountsTheLinesToldAtEnd) {
  ToldForm told(OutputForm::Json);
  told.Source("{$I part.inc} ", 9, 1);
  // Place 13 is the closing brace of the directive. The record's from_line of 9 is the number of
  // the source line told last.
  told.writer->OnIncludeOpened("part.inc", 13);
  told.writer->OnIncludeLine("inside ", 1);
  told.writer->OnIncludeClosed();
  told.Source("end. ", 10, 1);
  std::string records = told.End(10);
  EXPECT_NE(records.find("{\"type\":\"file\",\"file\":2,\"path\":\"part.inc\",\"from_file\":1,\"from_line\":9}"),
            std::string::npos);
  // The include's line is not counted among the 10, but its file is among the 2.
  EXPECT_NE(records.find("{\"type\":\"end\",\"lines\":10,\"files\":2,"), std::string::npos);
}

}  // namespace
}  // namespace vinta
