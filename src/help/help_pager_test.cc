/*
 * Runs ShowHelp against an in-memory file system, a recorded screen and a scripted keyboard, and
 * checks what was shown, which file was picked and which keys were left unread. A test puts help
 * text beside the program, calls Show on a HelpMachine with a flat list of key codes, then looks
 * at the recorded frames, the plain output or the name kept in the context. Reading one more key
 * after the call shows where the pager stopped, since it gets the first code that ShowHelp did not
 * take. Page texts and key scripts are built from small pieces, so that table rows read as key
 * presses and expected pages.
 */
#include "help/help_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "testing/memory_file_system.h"
#include "testing/recording_screen.h"
#include "testing/scripted_keyboard.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

// An extended key arrives as two codes, a zero and then its own, so a press is a list rather than
// a number. The second code of kDown, 80, is also the value of 'P', and Down is expected to turn
// back as P does; that of kUp, 72, is the value of 'H' and is expected to do nothing.
const std::vector<int> kPgDn = {0, 81};
const std::vector<int> kPgUp = {0, 73};
const std::vector<int> kDown = {0, 80};
const std::vector<int> kUp = {0, 72};
const std::vector<int> kEsc = {27};
const std::vector<int> kN = {'N'};
const std::vector<int> kP = {'P'};
const std::vector<int> kLowerN = {'n'};
const std::vector<int> kLowerP = {'p'};

const char kPrompt[] =
    "  Press {'PgDn'} for next page {'PgUp'} for previous, {'Esc'} to exit Help file.";
const char kProgram[] = "/usr/bin/vinta";
const char kBesideProgram[] = "/usr/bin/vinta.hlp";

// Flattens the presses into the code stream the keyboard delivers: Keys({kPgDn, kEsc}) gives 0,
// 81, 27.
std::vector<int> Keys(std::initializer_list<std::vector<int>> presses) {
  std::vector<int> keys;
  for (const auto& press : presses) keys.insert(keys.end(), press.begin(), press.end());
  return keys;
}

// The last line gets its line end too, so Lines({"A", ".PA"}) is "A\n.PA\n".
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Owns everything a HelpContext refers to, so results can still be read after ShowHelp has
// returned.
struct HelpMachine {
  explicit HelpMachine(std::vector<std::string> variables = {}, std::string program = kProgram)
      : environment(BuildEnvironmentBlock(variables, program, tables)) {}

  /// Shows the help with `keys`, on the screen or, without it, plainly.
  void Show(std::vector<int> keys, bool onScreen = true) {
    // A new script replaces what an earlier Show left over; codes not read in this call stay for
    // the test to read.
    keyboard = ScriptedKeyboard(std::move(keys));
    HelpContext context{
        onScreen ? &screen : nullptr, keyboard, plain, environment, tables, tester, presetName};
    ShowHelp(context);
    // The context holds its own copy of the name, so the result must be fetched from it. When
    // ShowHelp throws, this line is not reached and helpFileName stays as it was.
    helpFileName = context.helpFileName;
  }

  /// The text rows of each page shown with the prompt under it, the five blanks of the
  /// indent removed, joined by "|".
  std::vector<std::string> ShownPages() const {
    std::vector<std::string> pages;
    for (const auto& frame : screen.frames) {
      // Once Esc has ended the prompt's line, the prompt stands one row higher, so a frame in that
      // state is passed over and a page is not counted twice.
      if (frame[Screen::kRows - 1] != kPrompt) continue;
      std::string page;
      for (int row = 0; row < Screen::kRows - 1; ++row) {
        // Blank rows are dropped, so a page without text comes out as "" and blank lines inside a
        // page do not show in the result.
        if (frame[row].empty()) continue;
        if (!page.empty()) page += '|';
        // Exactly five blanks go, and just from the start: a file line " .PA" is shown behind six
        // blanks and comes out as " .PA". A row that starts with the intensity mark "{" keeps its
        // indent.
        page += frame[row].substr(frame[row].rfind("     ", 0) == 0 ? 5 : 0);
      }
      pages.push_back(page);
    }
    return pages;
  }

  // Members are built in the order declared: the file system and the environment block both use
  // the tables, and the tester uses the file system, so these must stay in this order.
  CaseTables tables;
  MemoryFileSystem files{tables.UpperTable()};
  FileTester tester{files};
  Environment environment;
  RecordingScreen screen;
  ScriptedKeyboard keyboard;
  StringChannel plain;
  std::string presetName;
  std::string helpFileName;
};

const std::string kThreePages = Lines({"A", ".PA", "B", ".PA", "C"});

// The expected pages include repeats: a key that shows the same page again adds an entry, an
// ignored key adds none.
struct PageCase {
  const char* name;
  std::string file;
  std::vector<int> keys;
  std::vector<std::string> pages;
};

TEST(HelpPagerTest, TurnsPagesAsTheKeysSay) {
  // With three pages, PgDn three times gives A, B, C and C again, as no .PA follows C. When the
  // text ends in .PA, PgDn on the last page leaves the pager instead, so the 'z' behind it has no
  // effect.
  const PageCase cases[] = {
      {"PgDn on the last page shows it again",
       kThreePages,
       Keys({kPgDn, kPgDn, kPgDn, kEsc}),
       {"A", "B", "C", "C"}},
      {"PgUp on the first page shows it again", kThreePages, Keys({kPgUp, kEsc}), {"A", "A"}},
      {"PgUp turns back one page",
       kThreePages,
       Keys({kPgDn, kPgDn, kPgUp, kPgUp, kEsc}),
       {"A", "B", "C", "B", "A"}},
      {"N and P in either case",
       kThreePages,
       Keys({kLowerN, kLowerN, kLowerP, kN, kP, kEsc}),
       {"A", "B", "C", "B", "C", "B"}},
      {"Down turns back, Up is ignored",
       kThreePages,
       Keys({kPgDn, kDown, kUp, kEsc}),
       {"A", "B", "A"}},
      {"letters, digits and Return are ignored",
       kThreePages,
       Keys({{'x'}, {'1'}, {13}, kPgDn, kEsc}),
       {"A", "B"}},
      {"one page without .PA",
       Lines({"A1", "A2"}),
       Keys({kN, kP, kPgDn, kPgUp, kEsc}),
       {"A1|A2", "A1|A2", "A1|A2", "A1|A2", "A1|A2"}},
      {"a last .PA line: PgDn on the last page ends",
       Lines({"A", ".PA", "B", ".PA"}),
       Keys({kPgDn, kPgDn, {'z'}}),
       {"A", "B"}},
      {"two .PA lines give an empty page",
       Lines({"A", ".PA", ".PA", "B"}),
       Keys({kPgDn, kPgDn, kPgUp, kPgUp, kEsc}),
       {"A", "", "B", "", "A"}},
      {"the end of input leaves", kThreePages, Keys({kPgDn}), {"A", "B"}},
      {"the end of input behind an extended key leaves", kThreePages, Keys({{0}}), {"A"}},
      {"only .PA exactly ends a page",
       Lines({".pa", " .PA", ".PA "}),
       Keys({kEsc}),
       {".pa| .PA|.PA"}},
  };
  for (const PageCase& c : cases) {
    HelpMachine machine;
    machine.files.AddFile(kBesideProgram, c.file);
    machine.Show(c.keys);
    EXPECT_EQ(machine.ShownPages(), c.pages) << c.name;
  }
}

TEST(HelpPagerTest, EscEndsTheLineWhileAPageEndLeavesThePromptInPlace) {
  // Ending the line in the last row scrolls the screen, which moves the prompt up by one and
  // leaves the last row empty.
  HelpMachine esc;
  esc.files.AddFile(kBesideProgram, kThreePages);
  esc.Show(Keys({kEsc}));
  EXPECT_EQ(esc.screen.Row(Screen::kRows - 1), kPrompt);
  EXPECT_EQ(esc.screen.Row(Screen::kRows), "");

  HelpMachine pageEnd;
  pageEnd.files.AddFile(kBesideProgram, Lines({"A", ".PA"}));
  pageEnd.Show(Keys({kPgDn, kEsc}));
  EXPECT_EQ(pageEnd.screen.Row(Screen::kRows), kPrompt);
  // Esc is still unread, so it was PgDn that ended the help.
  EXPECT_EQ(pageEnd.keyboard.ReadKey(), 27);
}

TEST(HelpPagerTest, CharacterTwoSwitchesIntensityUntilThePageEnds) {
  HelpMachine machine;
  // The literal is split because a hex escape takes in all hex digits that follow: "\x02cd" would
  // be one escape. No split is needed before "h", which is no hex digit.
  machine.files.AddFile(kBesideProgram, Lines({"ab\x02"
                                               "cd\x02"
                                               "ef",
                                               "g\x02h", "ij", ".PA", "kl"}));
  machine.Show(Keys({kPgDn, kEsc}));
  // Asserted, not just expected, because the frames are indexed below.
  ASSERT_EQ(machine.screen.frames.size(), 3u);
  const auto& first = machine.screen.frames[0];
  EXPECT_EQ(first[0], "     ab{cd}ef");
  EXPECT_EQ(first[1], "     g{h}");
  // The intensity switched on before "h" carries over the line end, so here even the indent is
  // intense; the page end switches it off, and "kl" is plain.
  EXPECT_EQ(first[2], "{     ij}");
  EXPECT_EQ(first[3], "");
  EXPECT_EQ(first[24], kPrompt);
  EXPECT_EQ(machine.screen.frames[1][0], "     kl");
}

TEST(HelpPagerTest, AnEmptyFileShowsNothing) {
  HelpMachine machine;
  machine.files.AddFile(kBesideProgram, "");
  machine.Show(Keys({kEsc}));
  EXPECT_EQ(machine.screen.clears, 0);
  for (const std::string& row : machine.screen.Rows()) EXPECT_EQ(row, "");
  // The pager returned without waiting for a key.
  EXPECT_EQ(machine.keyboard.ReadKey(), 27);
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(HelpPagerTest, HoldsAThousandLinesAndStopsAtTheNext) {
  HelpMachine full;
  full.files.AddFile(kBesideProgram, NumberedLines(1000));
  full.Show(Keys({kEsc}));
  // A thousand lines without .PA are one page that scrolls through, leaving the last line at index
  // 23, right above the prompt at index 24.
  EXPECT_EQ(full.screen.frames.front()[23], "     line 1000");

  HelpMachine over;
  over.files.AddFile(kBesideProgram, NumberedLines(1001));
  try {
    over.Show(Keys({kEsc}));
    FAIL() << "1001 lines were taken";
  } catch (const ProgramExit& stop) {
    EXPECT_EQ(stop.code, kFatalExitCode);
  }
  EXPECT_EQ(over.screen.Row(1), "Internal HELP buffer too small (1000 lines)");
  // The limit is hit before the screen is cleared, so no part of the text is shown first; the
  // plain output below likewise holds the message alone.
  EXPECT_EQ(over.screen.clears, 0);

  HelpMachine overPlainly;
  overPlainly.files.AddFile(kBesideProgram, NumberedLines(1001));
  EXPECT_THROW(overPlainly.Show({}, false), ProgramExit);
  EXPECT_EQ(overPlainly.plain.text, "Internal HELP buffer too small (1000 lines)\n");
}

TEST(HelpPagerTest, LinesAreCutAtEightyCharacters) {
  HelpMachine machine;
  // Two letters show where the cut falls: 75 of 'a' and the first 5 of 'b' make 80.
  machine.files.AddFile(kBesideProgram, std::string(75, 'a') + std::string(10, 'b') + "\n");
  machine.Show({}, false);
  EXPECT_EQ(machine.plain.text, std::string(75, 'a') + std::string(5, 'b') + "\n");
}

TEST(HelpPagerTest, MissingFileWaitsForReturn) {
  HelpMachine machine;
  // Esc does not end this wait, unlike on a page; 13 does, and 'y' stays unread.
  machine.Show(Keys({{'x'}, kPgDn, {27}, {13}, {'y'}}));
  EXPECT_EQ(machine.screen.Row(Screen::kRows - 1),
            " No help available for command vinta. Press <RETURN>");
  EXPECT_EQ(machine.keyboard.ReadKey(), 'y');
  EXPECT_EQ(machine.helpFileName, "vinta");

  // With no keys at all, the end of input must end the wait too.
  HelpMachine closed;
  closed.Show({});
  EXPECT_EQ(closed.screen.frames.size(), 1u);
}

TEST(HelpPagerTest, HelpFileThatIsNoRegularFileOfARealFileSystemIsMissing) {
  // A FIFO would block the pager, a device or a file of /proc never end.
  for (FileKind kind : {FileKind::kPipe, FileKind::kStream, FileKind::kRegular}) {
    HelpMachine machine;
    // A pseudo file has the kind of a regular file, so the kind alone would not rule it out.
    if (kind == FileKind::kRegular) {
      machine.files.AddPseudoFile(kBesideProgram, "text\n");
    } else {
      machine.files.AddNode(kBesideProgram, kind, "text\n");
    }
    machine.Show(Keys({{13}}), false);
    EXPECT_EQ(machine.plain.text, "No help available for command vinta. Press <RETURN>\n")
        << static_cast<int>(kind);
  }
}

TEST(HelpPagerTest, WithoutAScreenPrintsTheTextPlainly) {
  HelpMachine machine;
  machine.files.AddFile(kBesideProgram, Lines({"\x02Title\x02 one", ".PA", "", "two", ".PA"}));
  machine.Show(Keys({{'q'}}), false);
  // Intensity characters and .PA lines are left out, while the empty line of the text stays.
  EXPECT_EQ(machine.plain.text, "Title one\n\ntwo\n");
  EXPECT_TRUE(machine.screen.frames.empty());
  EXPECT_EQ(machine.keyboard.ReadKey(), 'q');

  HelpMachine missing;
  missing.Show(Keys({{13}}), false);
  EXPECT_EQ(missing.plain.text, "No help available for command vinta. Press <RETURN>\n");
  // Without a screen the message is printed but Return is not waited for.
  EXPECT_EQ(missing.keyboard.ReadKey(), 13);
}

TEST(HelpPagerTest, PlainOutputThatFailsIsAWriteError) {
  HelpMachine machine;
  machine.files.AddFile(kBesideProgram, Lines({"text"}));
  machine.plain.failing = true;
  try {
    machine.Show({}, false);
    FAIL() << "the failed write went unnoticed";
  } catch (const FileFault& fault) {
    EXPECT_EQ(fault.code, kWriteError);
  }
}

struct FindCase {
  const char* name;
  std::vector<std::string> variables;
  std::vector<std::string> files;
  std::string found;  // the name that ShowHelp keeps; the bare name when none was found
};

TEST(HelpPagerTest, FindsTheHelpFile) {
  // The kept name is the one built for the lookup, ending in ".HLP", not the spelling on disk.
  // HelpDir is put in front as it stands: "/opt/help" gives "/opt/helpvinta.HLP".
  const FindCase cases[] = {
      {"beside the program, ignoring case", {}, {"/usr/bin/VINTA.hlp"}, "/usr/bin/vinta.HLP"},
      {"under HelpDir with its separator",
       {"HelpDir=/opt/help/"},
       {"/opt/help/vinta.hlp", kBesideProgram},
       "/opt/help/vinta.HLP"},
      {"HelpDir is a prefix, not a directory",
       {"HELPDIR=/opt/help"},
       {"/opt/helpvinta.hlp", "/opt/help/vinta.hlp"},
       "/opt/helpvinta.HLP"},
      {"the installed copy when nothing is beside the program",
       {},
       {"/usr/bin/../share/vinta/vinta.hlp"},
       "/usr/bin/../share/vinta/vinta.HLP"},
      {"beside the program before the installed copy",
       {},
       {kBesideProgram, "/usr/bin/../share/vinta/vinta.hlp"},
       "/usr/bin/vinta.HLP"},
      {"no installed copy under HelpDir",
       {"HelpDir=/opt/help/"},
       {"/usr/bin/../share/vinta/vinta.hlp"},
       "vinta"},
      {"nothing anywhere", {}, {}, "vinta"},
  };
  for (const FindCase& c : cases) {
    HelpMachine machine(c.variables);
    for (const std::string& file : c.files) machine.files.AddFile(file, "page\n");
    // Where no file is found, Esc is ignored and the end of the script ends the wait.
    machine.Show(Keys({kEsc}));
    EXPECT_EQ(machine.helpFileName, c.found) << c.name;
  }
}

TEST(HelpPagerTest, ReadOnlyAndPresetHelpFilesAreShown) {
  HelpMachine readOnly;
  readOnly.files.AddFile(kBesideProgram, "installed\n", true);
  readOnly.Show(Keys({kEsc}));
  EXPECT_EQ(readOnly.ShownPages(), std::vector<std::string>{"installed"});
  // The tester is shared with the caller, so its open mode must be read-write again after a
  // read-only file was shown.
  EXPECT_EQ(readOnly.tester.FileOpenMode(), kOpenReadWrite);

  HelpMachine preset;
  preset.files.AddFile("/elsewhere/other.hlp", "other\n");
  preset.files.AddFile(kBesideProgram, "own\n");
  // A name set beforehand wins over the file beside the program.
  preset.presetName = "/elsewhere/other.hlp";
  preset.Show(Keys({kEsc}));
  EXPECT_EQ(preset.ShownPages(), std::vector<std::string>{"other"});
}

}  // namespace
}  // namespace vinta
