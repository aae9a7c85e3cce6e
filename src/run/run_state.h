#pragma once
// The two program-wide records: RunSettings, decided by the command line, and RunState,
// the run's counters, paths, dates and held lines. Every part receives them explicitly; a
// scanner keeps what only it reads in a state of its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/number_field.h"
#include "run/line_text.h"
#include "run/run_settings.h"
#include "symbols/symbol_types.h"

namespace vinta {

/// A line as it is read: its characters from text[1] to text[length], the last a blank,
/// with a 0 behind it; `position` is the place of the character delivered last. Aligned,
/// so that the searches of a line for a character start alike wherever RunState's fields
/// put it.
struct alignas(32) HeldLine {
  std::array<unsigned char, 1 + kLineCapacity + kLineSlack> text{};
  int32_t position = 1;
  int32_t length = 0;
  /// The line as stored in its file, when fault places are wanted and it held otherwise
  /// (tabs, control characters); empty when it held as it was stored.
  std::string stored;

  /// Empties the line: the next character comes from the next line.
  void Clear() {
    position = 1;
    length = 0;
  }
  bool UsedUp() const { return position >= length; }
  /// The characters held, the appended blank included.
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(text.data() + 1), static_cast<size_t>(length)};
  }
};

struct RunState {
  /// The include file a directive names, as typed.
  std::string includeName;
  bool includeActive = false;
  /// The open include file as it was opened, and the number of its line being read.
  std::string includePath;
  int64_t includeLineNumber = 0;

  // The source reader's lines: the source line and, while an include file is open, its
  // line, which is the one being read.
  HeldLine sourceLine;
  HeldLine includeLine;
  HeldLine& Reading() { return includeActive ? includeLine : sourceLine; }
  const HeldLine& Reading() const { return includeActive ? includeLine : sourceLine; }

  // Counted in 64 bits: no source is too long for them.
  int64_t lineNumber = 0;
  NumberField listedNumber;  // lineNumber as the listing shows it
  int64_t pageNumber = 0;
  int64_t linesOnPage = kDefaultPageLength;
  std::string dateText;
  std::string timeText;

  std::string inputPath;
  /// The source as it stands on disk (FPC and DELPHI list it as file 1), and the file its
  /// name was found to be.
  std::string sourcePath;
  FoundFile sourceFound;
  /// FPC and DELPHI: the path of each file listed, the source first, as it was opened.
  std::vector<std::string> filePaths;
  /// The source's last line number, once its scan has ended.
  int64_t sourceLines = 0;
  std::string listingPath;
  /// The file the listing replaces or is written to: an include file that is this file is
  /// refused, since reading it would read what the run writes.
  FoundFile listingFound;
  int64_t heapMark = 0;
};

}  // namespace vinta
