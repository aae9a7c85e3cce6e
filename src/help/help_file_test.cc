/*
 * Checks the rules for building help file names, which work on strings alone, and then checks the
 * help text in the source tree against the limits of the pager. The naming tests compare whole
 * results, so separators, dots and the case of the extension all count. The last test reads the
 * real file itself instead of calling LoadHelpFile, because the loader cuts long lines and would
 * hide a line that is too wide.
 */
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace vinta {
namespace {

// The two branches cut at different dots: my.tool.x becomes my.tool.HLP beside the program, cut at
// the last dot, but my.HLP under a help directory, cut at the first.
TEST(HelpFileTest, NamesTheHelpFileAfterTheProgram) {
  struct Case {
    const char* program;
    const char* helpDir;
    const char* helpFile;
  } cases[] = {
      {"/usr/local/bin/vinta", "", "/usr/local/bin/vinta.HLP"},
      {"/home/me/v1.2/vinta", "", "/home/me/v1.2/vinta.HLP"},
      {"/usr/bin/my.tool.x", "", "/usr/bin/my.tool.HLP"},
      {"/usr/bin/vinta", "/opt/help/", "/opt/help/vinta.HLP"},
      {"/usr/bin/vinta", "/opt/help", "/opt/helpvinta.HLP"},
      {"/usr/bin/my.tool.x", "/h/", "/h/my.HLP"},
      {"C:\\TOOLS\\VINTA.EXE", "", "C:\\TOOLS\\VINTA.HLP"},
      {"C:\\TOOLS\\VINTA.EXE", "C:\\HLP\\", "C:\\HLP\\VINTA.HLP"},
      {"C:\\TOOLS\\VINTA.EXE", "C:\\HLP", "C:\\HLPVINTA.HLP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpFileNameFor(c.program, c.helpDir), c.helpFile) << c.program << " " << c.helpDir;
  }
}

TEST(HelpFileTest, TheInstalledCopyAndTheBareName) {
  // The ".." stays in the result, since the name is joined as text and not resolved.
  EXPECT_EQ(InstalledHelpFileName("/usr/local/bin/vinta"),
            "/usr/local/bin/../share/vinta/vinta.HLP");
  EXPECT_EQ(InstalledHelpFileName("vinta"), "../share/vinta/vinta.HLP");
  EXPECT_EQ(BareCommandName("/usr/local/bin/vinta.HLP"), "vinta");
  EXPECT_EQ(BareCommandName("C:\\HLP\\VINTA.HLP"), "VINTA");
  // The directories go first, so the dot in v1.2 cannot cut the name.
  EXPECT_EQ(BareCommandName("/v1.2/vinta"), "vinta");
}

// The pager indents every line by five and keeps rows 23 to 25 for the prompt, so each page
// must fit 22 rows of 75 characters.
TEST(HelpFileTest, TheShippedHelpFileFitsTheScreen) {
  constexpr size_t kPageRows = 22;
  constexpr size_t kPageColumns = 75;
  // Binary mode keeps a carriage return visible to the check below on platforms that would
  // translate line ends.
  std::ifstream file(VINTA_SOURCE_DIR "/doc/vinta.hlp", std::ios::binary);
  ASSERT_TRUE(file) << "doc/vinta.hlp is missing";
  std::stringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);

  std::istringstream lines(text);
  std::string line;
  size_t lineCount = 0;
  size_t pageRows = 0;
  // The text before the first .PA is already a page, so the count starts at 1.
  size_t pages = 1;
  while (std::getline(lines, line)) {
    ++lineCount;
    if (line == kPageEnd) {
      ++pages;
      pageRows = 0;
      continue;
    }
    ++pageRows;
    EXPECT_LE(pageRows, kPageRows) << "page " << pages << " is too long";
    // The pager carries the intensity on to the next line of a page, so an odd count here would
    // also light up that line's indent. The switches take no column and are left out of the width.
    size_t switches = std::count(line.begin(), line.end(), kIntensitySwitch);
    EXPECT_EQ(switches % 2, 0u) << "line " << lineCount << " leaves high intensity on";
    EXPECT_LE(line.size() - switches, kPageColumns) << "line " << lineCount << " is too wide";
    for (char c : line) {
      bool printable = c == kIntensitySwitch || (c >= ' ' && c <= '~');
      EXPECT_TRUE(printable) << "line " << lineCount << " holds the byte "
                             << static_cast<int>(static_cast<unsigned char>(c));
    }
  }
  // The .PA lines count too, as they take up entries in the loaded text.
  EXPECT_LE(lineCount, static_cast<size_t>(kHelpLineCapacity));
  EXPECT_GE(pages, 2u);
}

}  // namespace
}  // namespace vinta
