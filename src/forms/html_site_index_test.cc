/*
 * Renders the HTML front page of small made-up projects, and the site's style sheet, into strings
 * and searches them for exact pieces of markup. The facts are built by hand, so the project's
 * totals and the references' targets have to agree with each other before the expected numbers
 * make sense. One four-source project serves the tests of the source tables and of the declaration
 * index; the others build their own input, for block boundaries, an empty index and the style
 * sheet.
 */
#include "forms/html_site_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/made_declaration.h"
#include "testing/made_facts.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// In path order: app.lpr uses Base's Scale twice and its own Main once; base.pas declares
/// Scale, and Origin in its include file; lib/lib.helpers.pp declares a Scale of its own,
/// uses Origin and holds a fault; zed.pas stopped before its end.
ProjectFacts MadeProject() {
  SourceFacts app = MadeSource("app.lpr", "app", 9);
  app.decls = {MadeDeclaration("App", DeclKind::Program, 1, 1), MadeDeclaration("Main", DeclKind::Procedure, 1, 3)};
  // The third number picks the source that declares the name and the fourth its place in that
  // source's decls, both from 0; -1 means the referring source itself. So the first two are uses
  // of base.pas's scale and the last is one of Main, which stays out of the uses across units.
  app.refs = {MadeRef(5, 3, 1, 0), MadeRef(6, 3, 1, 0), MadeRef(7, 3, -1, 1)};
  SourceFacts base = MadeSource("base.pas", "base", 20);
  // This becomes file 2 of base.pas, which is why Origin's link ends in #F2-L2 while file 1 gives
  // a plain #L4.
  base.files.push_back("common.inc");
  base.decls = {MadeDeclaration("scale", DeclKind::Function, 1, 4), MadeDeclaration("Origin", DeclKind::Const, 2, 2)};
  SourceFacts helpers = MadeSource("lib/lib.helpers.pp", "lib/lib.helpers", 30);
  // Differs from base.pas's scale only in case, so both fall under one index entry.
  helpers.decls = {MadeDeclaration("SCALE", DeclKind::Var, 1, 8)};
  helpers.refs = {MadeRef(12, 1, 1, 1)};
  // The path is the source's own first file, so the fault is linked without an "of" part. The
  // markup characters and the leading space show that the text is escaped but not trimmed.
  helpers.faults = {SourceFault{"lib/lib.helpers.pp", "lib/lib.helpers", 14, 2, " Block structure <&> fault"}};
  SourceFacts zed = MadeSource("zed.pas", "zed", 0);
  zed.ran = false;
  zed.faults = {SourceFault{"zed.pas", "zed", 0, 1, "Runtime error 2"}};
  ProjectFacts project;
  project.sources = {app, base, helpers, zed};
  // The page prints this total as given and does not add it up: two uses of scale and one of
  // Origin.
  project.crossResolved = 3;
  project.missingUnits = 1;
  project.ambiguousUnits = 2;
  return project;
}

std::string SiteIndexOf(const ProjectFacts& project) {
  StringChannel out;
  WriteSiteIndex(project, SiteHead{"shapes", "FPC", "1991-03-07", "09:05"}, out, "index.html");
  return out.text;
}

TEST(HtmlSiteIndexTest, TheSourcesStandByDirectoryWithTheirCountsFaultsAndPages) {
  std::string html = SiteIndexOf(MadeProject());
  const char* parts[] = {
      "<link rel=\"stylesheet\" href=\"vinta.css\">",
      "<p>4 sources, 59 lines, 5 declarations, 3 uses resolved across units (to a declaration of another "
      "source); units named but not found: 1, found more than once: 2.</p>",
      "<h3><code>./</code></h3>",
      "<tr><td><a href=\"app.html\"><code>app.lpr</code></a></td><td class=\"num\">9</td><td class=\"num\">2</td>"
      "<td class=\"num\">2</td><td>none</td></tr>",
      "<tr><td><a href=\"base.html\"><code>base.pas</code></a></td><td class=\"num\">20</td><td class=\"num\">2</td>"
      "<td class=\"num\">0</td><td>none</td></tr>",
      // A source that stopped has no page to link.
      "<tr><td><code>zed.pas</code></td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td>"
      "<td><ul class=\"faults\">\n<li><samp>Runtime error 2</samp></li>\n</ul></td></tr>",
      "<h3><code>lib/</code></h3>",
      "<tr><td><a href=\"lib/lib.helpers.html\"><code>lib.helpers.pp</code></a></td><td class=\"num\">30</td>"
      "<td class=\"num\">1</td><td class=\"num\">1</td><td><ul class=\"faults\">\n<li><a "
      "href=\"lib/lib.helpers.html#L14\">Line 14</a>: <samp> Block structure &lt;&amp;&gt; fault</samp></li>\n"
      "</ul></td></tr>",
  };
  // Each search starts where the last part was found, so the order is tested too: zed.pas, though
  // last in the project, must come before the lib directory.
  size_t at = 0;
  for (const char* part : parts) {
    size_t found = html.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << html;
    at = found;
  }
}

TEST(HtmlSiteIndexTest, TheDeclarationsStandInIndexOrderEachLinkedWithItsKindAndUses) {
  std::string html = SiteIndexOf(MadeProject());
  // Names by their upper-case keys; one name's declarations in source order.
  const char* parts[] = {
      "<dt id=\"i-app\">app</dt><dd><ul class=\"decls\">\n<li><a href=\"app.html#L1\">app.lpr:1</a> program, 0 uses"
      "</li>\n</ul></dd>",
      "<dt id=\"i-main\">main</dt><dd><ul class=\"decls\">\n<li><a href=\"app.html#L3\">app.lpr:3</a> procedure, 1 use"
      "</li>\n</ul></dd>",
      "<dt id=\"i-origin\">origin</dt><dd><ul class=\"decls\">\n<li><a href=\"base.html#F2-L2\">common.inc:2</a> "
      "(base.pas) const, 1 use</li>\n</ul></dd>",
      "<dt id=\"i-scale\">scale</dt><dd><ul class=\"decls\">\n<li><a href=\"base.html#L4\">base.pas:4</a> function, 2 "
      "uses</li>\n<li><a href=\"lib/lib.helpers.html#L8\">lib/lib.helpers.pp:8</a> var, 0 uses</li>\n</ul></dd>",
  };
  // Starts past the source tables, so only the index can match.
  size_t at = html.find("id=\"declarations\"");
  for (const char* part : parts) {
    size_t found = html.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << html.substr(at);
    at = found;
  }
}

TEST(HtmlSiteIndexTest, TheNamesStandInBlocksThatCloseAsTheyOpen) {
  // More names than one block holds, each with two declarations.
  SourceFacts source = MadeSource("many.pas", "many", 200);
  for (int i = 0; i < 100; ++i) {
    // Counting from 1000 keeps the digits equal in number, so key order is number order.
    std::string name = "N" + std::to_string(1000 + i);
    for (int32_t line : {i + 1, i + 101}) source.decls.push_back(MadeDeclaration(name, DeclKind::Var, 1, line));
  }
  ProjectFacts project;
  project.sources = {source};
  std::string html = SiteIndexOf(project);
  std::string decls = html.substr(html.find("id=\"declarations\""));
  auto count = [&decls](const std::string& text) {
    size_t n = 0;
    for (size_t at = decls.find(text); at != std::string::npos; at = decls.find(text, at + 1)) ++n;
    return n;
  };
  // 100 names at 64 to a block make one of 64 and one of 36.
  EXPECT_EQ(count("<div class=\"blk\"><dl class=\"index\">\n<dt "), 2u);
  EXPECT_EQ(count("</ul></dd>\n</dl></div>\n"), 2u);
  EXPECT_EQ(count("<dt id="), 100u);
  // One close for each name, not for each of the 200 declarations.
  EXPECT_EQ(count("</ul></dd>\n"), 100u);
  EXPECT_NE(decls.find("<li><a href=\"many.html#L101\">many.pas:101</a>"), std::string::npos);
}

TEST(HtmlSiteIndexTest, AProjectWithoutDeclarationsSaysSo) {
  ProjectFacts project;
  project.sources = {MadeSource("empty.pas", "empty", 1)};
  EXPECT_NE(SiteIndexOf(project).find("<p>No declarations.</p>"), std::string::npos);
}

TEST(HtmlSiteIndexTest, TheStyleSheetIsThePagesStyleAndTheIndexs) {
  StringChannel out;
  WriteSiteStyle(60, out, "vinta.css");
  EXPECT_NE(out.text.find(".page { content-visibility: auto;"), std::string::npos);
  EXPECT_NE(out.text.find("ul.decls"), std::string::npos);
  // The placeholder must have given way to a height, here 60 * 5 / 4 + 3 = 78em.
  EXPECT_EQ(out.text.find("PAGEHEIGHT"), std::string::npos);
}

}  // namespace
}  // namespace vinta
