#pragma once
// The help pager: finds the program's help file, loads it and shows it page by page until
// the user presses Esc. Without a screen (standard input or output is no terminal) the text
// is printed plainly instead, with no prompt and no key read.

#include <string>

#include "country/case_tables.h"
#include "country/environment.h"
#include "country/file_exists.h"
#include "platform/channel.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vinta {

inline constexpr char kHelpDirVariable[] = "HelpDir";

struct HelpContext {
  /// nullptr: print the help text plainly to `plainOutput`.
  Screen* screen;
  Keyboard& keyboard;
  OutputChannel& plainOutput;
  const Environment& environment;
  const CaseTables& tables;
  FileTester& tester;
  /// Derived by ShowHelp when empty; after the missing-file message, the bare command name.
  std::string helpFileName = {};
};

/// Shows the help file and returns when the user leaves it. More than 1000 lines stop the
/// program with the buffer message (ProgramExit); a file that cannot be read is a file error.
void ShowHelp(HelpContext& context);

}  // namespace vinta
