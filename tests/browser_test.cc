// The HTML form in a real browser: Debian's headless Chromium opens the page from disk. The
// page loads with no console error, every link within it has its target in the page as the
// browser built it, its index holds as many entries and references as the JSON form of the
// same run, and a screenshot is kept under the build directory for a person to look at.
// Without a browser (bash scripts/install-deps.sh browser installs one) the tests skip.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "form_checks.h"
#include "scratch.h"
#include "test_files.h"

namespace {

using namespace vinta::testing_files;

const char kArtefacts[] = VINTA_ARTEFACT_DIR;

/// The headless browser on this machine; empty when there is none.
std::string FindBrowser() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-headless-shell"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

const char kProgram[] =
    "program Browse;\n"
    "{ The browser test's program: names, numbers, a label, strings and faults. }\n"
    "const Limit = 10; Greeting = 'Gr\xC3\xBC\xC3\x9F" "e <&> \"quoted\"';\n"
    "var Count, Total: Integer;\n"
    "label 99;\n"
    "procedure Add(N: Integer);\n"
    "begin\n"
    "  Total := Total + N;\n"
    "  if (Total > Limit then Total := 0;\n"
    "end;\n"
    "begin\n"
    "  Total := 0;\n"
    "  for Count := 1 to Limit do Add(Count);\n"
    "  99: WriteLn(Greeting, Total) (* done *)\n"
    "end.\n"
    "end.\n";

// FPC lists its include files in the page: lines anchored as "#F2-L1", the index linking
// to them, a file included twice, a fault in an include file.
const char kFpcProgram[] =
    "program Browse; // Gr\xC3\xBC\xC3\x9F" "e\n"
    "{$I decl.inc}\n"
    "begin\n"
    "  Total := 0; {$I body.inc}\n"
    "  {$I body.inc} WriteLn(Total);\n"
    "end.\n";
const char kFpcDeclarations[] = "const Limit = 10;\nvar Count, Total: Integer; s: string = 'caf\xE9';\n";
const char kFpcBody[] = "for Count := 1 to Limit do\n  Total := Total + (Count;\n";

/// A page the browser opens: its source and include files and the options of its runs.
struct PageCase {
  const char* name;  // of the source without its extension, and of the screenshot
  const char* source;
  std::vector<std::pair<const char*, const char*>> includes;
  std::vector<std::string> options;
  const char* anchor;  // one that the page must have
  const char* text;    // a text the page shows, read as UTF-8 by the browser
};

class InBrowser : public Scratch {
 protected:
  void SetUp() override {
    browser_ = FindBrowser();
    if (browser_.empty()) GTEST_SKIP() << "no headless Chromium (bash scripts/install-deps.sh browser installs it)";
    Scratch::SetUp();
  }

  /// Opens `page` (a file in the scratch directory) in the browser with a fresh profile and
  /// `action` (--dump-dom or --screenshot=...); what it wrote to standard output, and its
  /// log in `log`.
  std::string Open(const std::string& page, const std::string& action, std::string& log) {
    fs::path profile = Path("profile-" + std::to_string(opened_++));
    fs::create_directories(profile);
    std::string command = "cd '" + Path("").string() + "' && timeout 120 '" + browser_ +
                          "' --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update --disable-sync "
                          "--enable-logging=stderr --v=0 --window-size=1280,1600 --user-data-dir='" +
                          profile.string() + "' " + (RunningAsRoot() ? "--no-sandbox " : "") + action +
                          " 'file://" + Path(page).string() + "' >browser.out 2>browser.log </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(Path("browser.log"));
    log = ReadFile(Path("browser.log"));
    return ReadFile(Path("browser.out"));
  }

  /// The lines of a browser log that report a console message of the page.
  static std::vector<std::string> ConsoleMessages(const std::string& log) {
    std::vector<std::string> messages;
    for (size_t start = 0; start < log.size();) {
      size_t end = log.find('\n', start);
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(start, end - start);
      if (line.find(":CONSOLE") != std::string::npos) messages.push_back(line);
      start = end + 1;
    }
    return messages;
  }

  std::string browser_;
  int opened_ = 0;
};

TEST_F(InBrowser, ThePageLoadsWithoutConsoleErrorsAndItsLinksAndIndexHold) {
  const PageCase cases[] = {
      {"browse", kProgram, {}, {}, "id=\"L16\"", "Gr\xC3\xBC\xC3\x9F" "e &lt;&amp;&gt; \"quoted\""},
      // The Windows-1252 line of FPC, in UTF-8.
      {"browse-fpc", kFpcProgram, {{"decl.inc", kFpcDeclarations}, {"body.inc", kFpcBody}}, {"-PASCAL:FPC"},
       "id=\"F3-L2\"", "'caf\xC3\xA9'"},
  };
  for (const PageCase& c : cases) {
    std::string source = std::string(c.name) + ".pas";
    WriteFile(Path(source), c.source);
    for (const auto& [name, text] : c.includes) WriteFile(Path(name), text);
    for (const char* form : {"-FORMAT:HTML", "-FORMAT:JSON"}) {
      std::vector<std::string> args = {source, form, "-PAGELGT:6"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      ASSERT_EQ(Run(args), 0) << c.name << Err();
    }
    std::string page = std::string(c.name) + ".html";
    std::string log;
    std::string dom = Open(page, "--dump-dom", log);
    EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>()) << c.name;
    ASSERT_NE(dom.find("</html>"), std::string::npos) << c.name << log;
    EXPECT_EQ(BrokenLinks(dom), std::vector<std::string>()) << c.name;
    EXPECT_NE(dom.find(c.anchor), std::string::npos) << c.name;
    std::vector<std::string> records = Records(ReadFile(Path(std::string(c.name) + ".jsonl")));
    PageIndexCounts counts = HtmlIndexCounts(dom);
    EXPECT_EQ(counts.entries, OfType(records, "entry").size()) << c.name;
    EXPECT_EQ(counts.refs, OfType(records, "ref").size()) << c.name;
    EXPECT_GT(counts.refs, 20u) << c.name;
    // The browser read the page as UTF-8, escapes and all.
    EXPECT_NE(dom.find(c.text), std::string::npos) << c.name;

    fs::create_directories(kArtefacts);
    fs::path shot = fs::path(kArtefacts) / (std::string(c.name) + ".png");
    fs::remove(shot);
    Open(page, "--screenshot='" + shot.string() + "'", log);
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u) << c.name << log;
    EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>()) << c.name;
  }
}

/// The uses in `dom` that link to a line, each as its target and title.
std::vector<std::pair<std::string, std::string>> UseLinks(const std::string& dom) {
  std::vector<std::pair<std::string, std::string>> uses;
  const std::string opening = "<a href=\"#";
  for (size_t at = dom.find(opening); at != std::string::npos; at = dom.find(opening, at + 1)) {
    size_t start = at + opening.size();
    size_t end = dom.find('"', start);
    std::string target = dom.substr(start, end - start);
    const std::string title = "\" title=\"";
    bool line = target[0] == 'L' || (target[0] == 'F' && target.find("-L") != std::string::npos);
    if (!line || dom.compare(end, title.size(), title) != 0) continue;
    size_t titleEnd = dom.find('"', end + title.size());
    uses.emplace_back(target, dom.substr(end + title.size(), titleEnd - end - title.size()));
  }
  return uses;
}

TEST_F(InBrowser, AUsesLinkLeadsToTheLineOfItsDeclaration) {
  // Uses in the source and in an include file of declarations in another include file.
  WriteFile(Path("browse-fpc.pas"), kFpcProgram);
  WriteFile(Path("decl.inc"), kFpcDeclarations);
  WriteFile(Path("body.inc"), kFpcBody);
  ASSERT_EQ(Run({"browse-fpc.pas", "-FORMAT:HTML", "-PASCAL:FPC"}), 0) << Err();
  std::string log;
  std::string dom = Open("browse-fpc.html", "--dump-dom", log);
  ASSERT_NE(dom.find("</html>"), std::string::npos) << log;
  std::vector<std::pair<std::string, std::string>> uses = UseLinks(dom);
  std::vector<std::string> titles;
  for (const auto& [target, title] : uses) {
    titles.push_back(target + " " + title);
    // The element the link leads to is a line's anchor, and that line declares the name.
    size_t anchor = dom.find("<a id=\"" + target + "\"");
    ASSERT_NE(anchor, std::string::npos) << target;
    std::string line = dom.substr(anchor, dom.find('\n', anchor) - anchor);
    EXPECT_NE(line.find("\" title=\"" + title + "\">"), std::string::npos) << line;
    EXPECT_NE(line.find("<a href=\"#i-"), std::string::npos) << line;
  }
  // In the order of the page: the names behind a directive stand on its line, above the
  // lines of its include file.
  const std::vector<std::string> body = {"F2-L2 var Browse.Count", "F2-L1 const Browse.Limit",
                                         "F2-L2 var Browse.Total", "F2-L2 var Browse.Total",
                                         "F2-L2 var Browse.Count"};
  std::vector<std::string> expected = {"F2-L2 var Browse.Total"};
  expected.insert(expected.end(), body.begin(), body.end());
  expected.push_back("F2-L2 var Browse.Total");
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(titles, expected);
}

/// The links of `dom` to another page of the site: each its href and, for a use, its title.
std::vector<std::pair<std::string, std::string>> PageLinks(const std::string& dom) {
  std::vector<std::pair<std::string, std::string>> links;
  const std::string opening = "<a href=\"";
  for (size_t at = dom.find(opening); at != std::string::npos; at = dom.find(opening, at + 1)) {
    size_t start = at + opening.size();
    std::string href = dom.substr(start, dom.find('"', start) - start);
    if (href.empty() || href[0] == '#' || href.find(".html") == std::string::npos) continue;
    const std::string title = "\" title=\"";
    size_t end = start + href.size();
    std::string named;
    if (dom.compare(end, title.size(), title) == 0) {
      named = dom.substr(end + title.size(), dom.find('"', end + title.size()) - end - title.size());
    }
    links.emplace_back(href, named);
  }
  return links;
}

TEST_F(InBrowser, AProjectsLinkAcrossPagesLandsOnTheLineOfTheDeclarationInTheOtherPage) {
  fs::copy(fs::path(VINTA_SOURCE_DIR) / "tests/projects/shapes", Path("shapes"), fs::copy_options::recursive);
  ASSERT_EQ(Run({"shapes", "out", "-PASCAL:FPC", "-SEARCH:shapes/lib", "-FORMAT:HTML"}), 0) << Out() << Err();
  // Every page of the site and its front page load with their shared sheet, which a page in
  // a directory below finds above it; every link within a page has its target.
  for (const char* page : {"out/index.html", "out/app.html", "out/geometry.html", "out/lib/lib.helpers.html"}) {
    std::string log;
    std::string dom = Open(page, "--dump-dom", log);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << page << log;
    EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>()) << page;
    EXPECT_EQ(BrokenLinks(dom), std::vector<std::string>()) << page;
  }
  struct Case {
    const char* page;  // in out/
    const char* name;
    const char* href;
  };
  // As the fixture's README resolves them.
  const Case cases[] = {
      {"app.html", "MakePoint", "base.html#L16"},  {"app.html", "Scale", "geometry.html#L11"},
      {"app.html", "Dist", "geometry.html#L13"},   {"app.html", "Hello", "shapes.html#L7"},
      {"geometry.html", "Twice", "lib/lib.helpers.html#L9"}, {"shapes.html", "Describe", "geometry.html#L14"},
  };
  for (const Case& c : cases) {
    std::string log;
    std::string dom = Open("out/" + std::string(c.page), "--dump-dom", log);
    std::string title;
    for (const auto& [href, named] : PageLinks(dom)) {
      if (href == c.href) title = named;
    }
    ASSERT_FALSE(title.empty()) << c.page << " has no use linked to " << c.href;
    EXPECT_EQ(title.substr(title.rfind('.') + 1), c.name) << c.href;
    // Followed: the other page opens at the anchor, whose line declares the name.
    std::string href = c.href;
    std::string target = (fs::path("out") / fs::path(c.page).parent_path() / href.substr(0, href.find('#'))).string();
    std::string anchor = href.substr(href.find('#') + 1);
    std::string landed = Open(target + "#" + anchor, "--dump-dom", log);
    EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>()) << target;
    size_t line = landed.find("<a id=\"" + anchor + "\"");
    ASSERT_NE(line, std::string::npos) << target << " has no " << anchor;
    std::string text = landed.substr(line, landed.find('\n', line) - line);
    EXPECT_NE(text.find("\" title=\"" + title + "\">" + c.name + "</a>"), std::string::npos) << text;
    EXPECT_NE(text.find("<a href=\"#i-"), std::string::npos) << text;
  }
}

TEST_F(InBrowser, AConsoleErrorOfAPageIsSeen) {
  // The check above would pass on a browser that logs nothing: a page that errs must show.
  WriteFile(Path("erring.html"), "<!DOCTYPE html><title>e</title><script>console.error('seen')</script>");
  std::string log;
  Open("erring.html", "--dump-dom", log);
  std::vector<std::string> messages = ConsoleMessages(log);
  ASSERT_EQ(messages.size(), 1u) << log;
  EXPECT_NE(messages[0].find("seen"), std::string::npos);
}

}  // namespace
