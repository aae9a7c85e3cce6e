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
  WriteFile(Path("browse.pas"), kProgram);
  ASSERT_EQ(Run({"browse.pas", "-FORMAT:HTML", "-PAGELGT:6"}), 0) << Err();
  ASSERT_EQ(Run({"browse.pas", "-FORMAT:JSON", "-PAGELGT:6"}), 0) << Err();
  std::string log;
  std::string dom = Open("browse.html", "--dump-dom", log);
  EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>());
  ASSERT_NE(dom.find("</html>"), std::string::npos) << log;
  EXPECT_EQ(BrokenLinks(dom), std::vector<std::string>());
  std::vector<std::string> records = Records(ReadFile(Path("browse.jsonl")));
  PageIndexCounts counts = HtmlIndexCounts(dom);
  EXPECT_EQ(counts.entries, OfType(records, "entry").size());
  EXPECT_EQ(counts.refs, OfType(records, "ref").size());
  EXPECT_GT(counts.refs, 20u);
  // The browser read the page as UTF-8, escapes and all.
  EXPECT_NE(dom.find("Gr\xC3\xBC\xC3\x9F" "e &lt;&amp;&gt; \"quoted\""), std::string::npos);

  fs::create_directories(kArtefacts);
  fs::path shot = fs::path(kArtefacts) / "browse.png";
  fs::remove(shot);
  Open("browse.html", "--screenshot='" + shot.string() + "'", log);
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u) << log;
  EXPECT_EQ(ConsoleMessages(log), std::vector<std::string>());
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
