#include "help/help_pager.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "help/help_file.h"
#include "platform/exit.h"

namespace vinta {

namespace {

constexpr std::string_view kNoHelpBefore = "No help available for command ";
constexpr std::string_view kNoHelpAfter = ". Press <RETURN>";
constexpr std::string_view kLineIndent = "     ";
constexpr int kMessageColumn = 2;
constexpr int kPromptColumn = 3;
constexpr int kBottomRow = Screen::kRows;

constexpr int kReturnKey = 13;
constexpr int kEscKey = 27;
constexpr int kExtendedKey = 0;
constexpr int kNextKey = 'N';
constexpr int kPreviousKey = 'P';
constexpr int kPageUpCode = 73;
constexpr int kPageDownCode = 81;

// Takes a line number from 1 to lines.size(); callers test the range first, as 0 would index
// before the first line.
bool IsPageEnd(const std::vector<std::string>& lines, int number) {
  return lines[number - 1] == kPageEnd;
}

// Installed files belong to root and open only for reading, so the help file is tested
// read-only: a help file that a user may not write is still found.
bool HelpFileExists(FileTester& tester, const std::string& name) {
  return tester.CanRead(tester.files().Find(name));
}

// The installed copy is tried only when HelpDir is empty. If neither file exists, the name beside
// the program is returned, and ReportMissingHelp takes the command name from it.
std::string FindHelpFile(HelpContext& context) {
  std::string programPath = context.environment.ProgramPath();
  std::string helpDir = context.environment.EnvironmentValue(kHelpDirVariable, context.tables);
  std::string name = HelpFileNameFor(programPath, helpDir);
  if (helpDir.empty() && !HelpFileExists(context.tester, name)) {
    std::string installed = InstalledHelpFileName(programPath);
    if (HelpFileExists(context.tester, installed)) return installed;
  }
  return name;
}

void WritePlainly(OutputChannel& output, const std::string& text) {
  if (!output.Write(text.data(), text.size())) {
    RaiseFileFault(kWriteError, kStandardOutputName, kWriteErrorReason);
  }
}

void ReportMissingHelp(HelpContext& context) {
  context.helpFileName = BareCommandName(context.helpFileName);
  std::string message =
      std::string(kNoHelpBefore) + context.helpFileName + std::string(kNoHelpAfter);
  if (context.screen == nullptr) {
    WritePlainly(context.plainOutput, message + "\n");
    return;
  }
  Screen& screen = *context.screen;
  screen.GotoXY(kMessageColumn, kBottomRow);
  screen.Write(message);
  screen.WriteLine();
  screen.Flush();
  // Starting with 0 makes the loop read at least one key. A negative key is the end of input and
  // ends the wait too, or a closed keyboard would loop forever.
  for (int key = 0; key != kReturnKey && key >= 0;) key = context.keyboard.ReadKey();
}

// Does not return: ShowHelp relies on this to keep a cut-off text from being shown. The message is
// flushed before the throw.
[[noreturn]] void ReportBufferTooSmall(HelpContext& context) {
  std::string message =
      "Internal HELP buffer too small (" + std::to_string(kHelpLineCapacity) + " lines)";
  if (context.screen == nullptr) {
    WritePlainly(context.plainOutput, message + "\n");
  } else {
    context.screen->Write(message);
    context.screen->WriteLine();
    context.screen->Flush();
  }
  throw ProgramExit{kFatalExitCode};
}

/// The text without its page ends and intensity switches, one line end behind each line.
void PrintPlainly(OutputChannel& output, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (line == kPageEnd) continue;
    std::remove_copy(line.begin(), line.end(), std::back_inserter(text), kIntensitySwitch);
    text += '\n';
  }
  WritePlainly(output, text);
}

// `high` belongs to the caller and lasts from line to line, so a line reached in high intensity
// has its indent written that way too. For "ab", switch, "cd", switch, "ef" the loop writes "ab"
// and "cd", and the rest behind the last switch follows after it.
void ShowLine(Screen& screen, const std::string& line, bool& high) {
  screen.Write(kLineIndent);
  size_t start = 0;
  for (size_t at = line.find(kIntensitySwitch); at != std::string::npos;
       at = line.find(kIntensitySwitch, start)) {
    screen.Write(std::string_view(line).substr(start, at - start));
    high = !high;
    if (high) {
      screen.HighVideo();
    } else {
      screen.LowVideo();
    }
    start = at + 1;
  }
  screen.Write(std::string_view(line).substr(start));
  screen.WriteLine();
}

// Leaves the cursor behind the prompt without a line end, which on the bottom row would scroll the
// page up.
void HelpPrompt(Screen& screen) {
  screen.GotoXY(kPromptColumn, kBottomRow);
  screen.LowVideo();
  screen.Write("Press ");
  screen.HighVideo();
  screen.Write("'PgDn'");
  screen.LowVideo();
  screen.Write(" for next page ");
  screen.HighVideo();
  screen.Write("'PgUp'");
  screen.LowVideo();
  screen.Write(" for previous, ");
  screen.HighVideo();
  screen.Write("'Esc'");
  screen.LowVideo();
  screen.Write(" to exit Help file.");
}

/// The next key that turns a page: N, P, Esc, or an extended key's code (already upper-cased
/// like the letters). The end of input counts as Esc, so a closed keyboard ends the pager.
int ReadPageKey(Keyboard& keyboard, const CaseTables& tables) {
  for (;;) {
    int key = keyboard.ReadKey();
    // Tested before the cast, which would turn -1 into the ordinary character 255.
    if (key < 0) return kEscKey;
    int code = tables.UpperChar(static_cast<uint8_t>(key));
    if (code != kExtendedKey && code != kEscKey && code != kNextKey && code != kPreviousKey) {
      continue;
    }
    if (code == kExtendedKey) {
      // The second byte is read even if the key is then ignored, so it is never mistaken for a key
      // of its own.
      int extended = keyboard.ReadKey();
      if (extended < 0) return kEscKey;
      code = tables.UpperChar(static_cast<uint8_t>(extended));
    }
    // Any other extended key is ignored, so that each page shown starts at its first line.
    if (code == kPageUpCode || code == kPreviousKey || code == kPageDownCode || code == kNextKey ||
        code == kEscKey) {
      return code;
    }
  }
}

// `current` runs to the .PA that ends the page, or to lineCount + 1 behind the last line. With the
// lines A, .PA, B, .PA, C, page B starts at 3 and leaves `current` at 4. An empty text skips the
// loop, so the screen is not cleared and no key is read.
void ShowPages(Screen& screen, Keyboard& keyboard, const CaseTables& tables,
               const std::vector<std::string>& lines) {
  const int lineCount = static_cast<int>(lines.size());
  int current = 1;
  screen.TextColor(Screen::kHighColour);
  while (current <= lineCount) {
    // The line just above this page, normally the .PA that ended the previous one; 1 on the first
    // page.
    int searchStart = std::max(current - 1, 1);
    screen.ClearScreen();
    bool high = false;
    screen.LowVideo();
    for (; current <= lineCount && !IsPageEnd(lines, current); ++current) {
      ShowLine(screen, lines[current - 1], high);
    }
    HelpPrompt(screen);
    screen.Flush();
    switch (ReadPageKey(keyboard, tables)) {
      // 'P' is also the Down arrow's extended code, so Down turns back as well.
      case kPageUpCode:
      case kPreviousKey:
        do {
          --searchStart;
        } while (searchStart >= 1 && !IsPageEnd(lines, searchStart));
        current = searchStart + 1;
        break;
      case kPageDownCode:
      case kNextKey:
        // `current` stands on a .PA here and steps over it. If that .PA is the last line, the step
        // leads past the text and the pager ends.
        if (current != lineCount + 1) {
          ++current;
        } else {
          // The last page of the text is shown again.
          current = searchStart == 1 ? 1 : searchStart + 1;
        }
        break;
      default:
        // Moves past the last line to end the outer loop.
        current = lineCount + 1;
        screen.WriteLine();
        screen.Flush();
        break;
    }
  }
}

}  // namespace

void ShowHelp(HelpContext& context) {
  if (context.helpFileName.empty()) context.helpFileName = FindHelpFile(context);
  // Opened once, and only as a regular file: a FIFO or a device would block or never end.
  FileSystem& files = context.tester.files();
  ReadableFile help = files.OpenRegularFile(files.Find(context.helpFileName));
  if (help.source == nullptr) {
    ReportMissingHelp(context);
    return;
  }
  std::vector<std::string> lines;
  if (!LoadHelpFile(std::move(help.source), context.helpFileName, lines)) {
    ReportBufferTooSmall(context);
  }
  if (context.screen == nullptr) {
    PrintPlainly(context.plainOutput, lines);
  } else {
    ShowPages(*context.screen, context.keyboard, context.tables, lines);
  }
}

}  // namespace vinta
