// A project's page and records: the source run with the HTML or the JSON form, its names
// told through CrossTargets from facts made by hand, as the project's writing phase runs
// each source again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/cross_targets.h"
#include "forms/make_form.h"
#include "testing/made_declaration.h"
#include "testing/made_facts.h"
#include "testing/test_machine.h"

namespace vinta {
namespace {

// Hello, on line 4 at column 3, and Side behind the directive on line 5.
const char kApp[] =
    "program App;\n"
    "uses Base;\n"
    "begin\n"
    "  Hello;\n"
    "  Hello; {$I side.inc}\n"
    "end.\n";
const char kSide[] = "Side;\n";

/// The app, source 0, uses Base (source 1, "lib/base.pas"), which declares Hello on line 7
/// of its own text and Side on line 3 of its include file.
ProjectFacts MadeProject() {
  SourceFacts app;
  app.path = "app.lpr";
  app.outputStem = "app";
  app.files = {"app.lpr", "side.inc"};
  app.refs = {MadeRef(1, 9), MadeRef(2, 6), MadeRef(4, 3, 1, 0), MadeRef(5, 3, 1, 0), MadeRef(1, 1, 1, 1, 2)};
  SourceFacts base;
  base.path = "lib/base.pas";
  base.outputStem = "lib/base";
  base.files = {"lib/base.pas", "lib/shared.inc"};
  Declaration hello = MadeDeclaration("Hello", DeclKind::Procedure, 1, 7);
  hello.scope = "Base";
  hello.column = 11;
  Declaration side = MadeDeclaration("Side", DeclKind::Const, 2, 3);
  side.scope = "Base";
  side.column = 7;
  base.decls = {hello, side};
  base.ran = true;
  ProjectFacts project;
  project.sources = {app, base};
  return project;
}

/// kApp in `form`, written as the project's source "app.lpr" with the outputs' name `page`
/// ("" for a single run).
std::string AppForm(OutputForm form, const std::string& page) {
  ScanHarness h(kApp, Dialect::Fpc);
  // Both spellings are put in, so the directive finds the file whether its name is looked up in
  // lower or in upper case.
  h.machine.files.AddFile("side.inc", kSide);
  h.machine.files.AddFile("SIDE.INC", kSide);
  StringChannel out;
  // A fixed date and time keep the outputs of two calls comparable record by record.
  FormHead head{"app.lpr", "FPC", true, true, LineCode::Windows1252, "", "", "1991-03-07", "09:05"};
  head.projectPath = page.empty() ? "" : "app.lpr";
  head.projectPage = page;
  h.run.form = MakeForm(form, FormRun{h.run.settings, h.machine.files, h.run.Index()}, h.machine.heap, out,
                        "app.out", head);
  ProjectFacts project = MadeProject();
  // This takes the form's own listener, so the form has to exist first. In a single run nothing is
  // sent through it.
  CrossTargets cross(project, 0, *h.run.form->FactsListener());
  h.run.tokenListener = h.run.form.get();
  // In a project the facts on names reach the form by way of cross, which tells the targets in
  // other sources; a single run's go to the form directly.
  h.run.nameFactsListener = page.empty() ? h.run.form->FactsListener() : &cross;
  h.run.form->Begin();
  h.Scan();
  h.EndRun();
  return out.text;
}

std::string AppPage(const std::string& page) { return AppForm(OutputForm::Html, page); }

TEST(HtmlSitePageTest, AUseResolvedInAnotherSourceLinksToItsPageAtTheDeclarationsLine) {
  struct Case {
    const char* page;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"app",
       {"<a href=\"lib/base.html#L7\" title=\"procedure Base.Hello\">Hello</a>",
        "<a href=\"lib/base.html#F2-L3\" title=\"const Base.Side\">Side</a>"}},
      {"sub/app",
       {"<a href=\"../lib/base.html#L7\" title=\"procedure Base.Hello\">Hello</a>",
        "<a href=\"../lib/base.html#F2-L3\" title=\"const Base.Side\">Side</a>"}},
      {"lib/app", {"<a href=\"base.html#L7\" title=\"procedure Base.Hello\">Hello</a>"}},
  };
  for (const Case& c : cases) {
    std::string html = AppPage(c.page);
    for (const std::string& link : c.links) EXPECT_NE(html.find(link), std::string::npos) << c.page << "\n" << link;
    // Both uses of Hello link across.
    std::string hello = c.links[0];
    // The second search starts one character past the first match, so only another occurrence
    // satisfies it. With no match at all, first is npos and first + 1 wraps to 0, so that search
    // fails as well.
    size_t first = html.find(hello);
    EXPECT_NE(html.find(hello, first + 1), std::string::npos) << c.page;
  }
}

TEST(HtmlSitePageTest, AProjectsPageLinksTheSharedStyleSheetAndTheProjectIndex) {
  struct Case {
    const char* page;
    const char* sheet;
    const char* index;
  };
  for (const Case& c : {Case{"app", "<link rel=\"stylesheet\" href=\"vinta.css\">\n", "<a href=\"index.html\">Project</a>"},
                        Case{"a/b/app", "<link rel=\"stylesheet\" href=\"../../vinta.css\">\n",
                             "<a href=\"../../index.html\">Project</a>"}}) {
    std::string html = AppPage(c.page);
    EXPECT_NE(html.find(c.sheet), std::string::npos) << c.page;
    EXPECT_NE(html.find(c.index), std::string::npos) << c.page;
    EXPECT_EQ(html.find("<style>"), std::string::npos) << c.page;
  }
}

TEST(HtmlSitePageTest, ASingleRunsPageHasItsOwnStyleAndNoLinkAcross) {
  std::string html = AppPage("");
  EXPECT_NE(html.find("<style>"), std::string::npos);
  EXPECT_EQ(html.find("stylesheet"), std::string::npos);
  EXPECT_EQ(html.find(".html#"), std::string::npos);
  EXPECT_EQ(html.find("Project</a>"), std::string::npos);
}

/// The records of `text`, one a line.
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> records;
  // The condition sets end before the body or the step reads it. Text behind the last newline is
  // dropped: "a\nb" gives the one record "a".
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    records.push_back(text.substr(at, end - at));
  }
  return records;
}

TEST(JsonSourceRecordsTest, EveryRecordOfAProjectsSourceNamesItBehindItsType) {
  std::string single = AppForm(OutputForm::Json, "");
  std::string project = AppForm(OutputForm::Json, "app");
  std::vector<std::string> records = Records(project);
  // Without records the loop below would pass with nothing checked.
  ASSERT_GT(records.size(), 8u);
  std::vector<std::string> withoutField;
  for (const std::string& record : records) {
    size_t type = record.find(",\"source\":\"app.lpr\"");
    ASSERT_NE(type, std::string::npos) << record;
    // Right behind the type's value: {"type":"ref","source":...
    EXPECT_EQ(record.compare(0, 9, "{\"type\":\""), 0) << record;
    // The type's value starts at 9, the length of {"type":" before it. For ref the closing quote
    // is at 12, so the field must start at 13.
    EXPECT_EQ(record.find('"', 9) + 1, type) << record;
    std::string without = record;
    without.erase(type, std::string(",\"source\":\"app.lpr\"").size());
    withoutField.push_back(without);
  }
  // Beside the field and the targets across, the records of a single run.
  std::vector<std::string> singleRecords = Records(single);
  ASSERT_EQ(withoutField.size(), singleRecords.size());
  for (size_t i = 0; i < singleRecords.size(); ++i) {
    // A record that names a path is not compared, since a target across is given by its path in
    // the project's run only.
    if (withoutField[i].find("\"path\":") != std::string::npos) continue;
    EXPECT_EQ(withoutField[i], singleRecords[i]);
  }
  EXPECT_EQ(single.find("\"source\""), std::string::npos);
}

TEST(JsonSourceRecordsTest, ATargetInAnotherSourceIsGivenByItsPathLineAndColumn) {
  std::vector<std::string> records = Records(AppForm(OutputForm::Json, "app"));
  std::vector<std::string> targets;
  for (const std::string& record : records) {
    size_t target = record.find("\"target\":");
    // The cut ends at the first closing brace, which suits a target that nests no other object.
    // Records without a target add nothing.
    if (target != std::string::npos) targets.push_back(record.substr(target, record.find('}', target) + 1 - target));
  }
  // Side is given by lib/shared.inc, the file that declares it, and not by the path of its source.
  EXPECT_EQ(targets, (std::vector<std::string>{"\"target\":{\"path\":\"lib/base.pas\",\"line\":7,\"column\":11}",
                                               "\"target\":{\"path\":\"lib/base.pas\",\"line\":7,\"column\":11}",
                                               "\"target\":{\"path\":\"lib/shared.inc\",\"line\":3,\"column\":7}"}));
}

}  // namespace
}  // namespace vinta
