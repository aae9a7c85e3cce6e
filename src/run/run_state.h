#pragma once
// The two program-wide records: RunSettings, decided by the command line, and RunState,
// the run's counters, paths, dates and held lines. Every part receives them explicitly; a
// scanner keeps what only it reads in a state of its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/number_field.h"
#include "symbols/dialect.h"
#include "symbols/symbol_types.h"

namespace vinta {

inline constexpr char versionText[] = "1.1";
/// What stands before the version wherever the program names itself.
inline constexpr char kProgramName[] = " VINTA (v.";
/// The program's name alone, where a form names the tool that wrote it.
inline constexpr char kToolName[] = "VINTA";
/// The defaults of -PAGELGT and -COLUMNS.
inline constexpr int32_t kDefaultPageLength = 46;
inline constexpr int32_t kDefaultColumns = 15;
/// Characters of a held source line, its appended blank included.
inline constexpr int kLineCapacity = 240;
/// Bytes behind a held line's capacity, so that a name at its end can be read a word at a
/// time.
inline constexpr int kLineSlack = 16;

/// A line as it is read: its characters from text[1] to text[length], the last a blank,
/// with a 0 behind it; `position` is the place of the character delivered last.
struct HeldLine {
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
};

/// What a run writes: the line-printer listing, the run as HTML or as JSON Lines, or the
/// declarations as a tags file; the values of the FORMAT option, numbered as its word list.
enum class OutputForm : uint8_t { Listing = 1, Html = 2, Json = 3, Tags = 4 };

struct RunSettings {
  bool includeEnabled = false;
  bool keywordStats = false;
  bool banner = false;
  std::string title;
  int32_t pageLength = kDefaultPageLength;
  int32_t columns = kDefaultColumns;
  bool trace = false;
  Dialect dialect = Dialect::Turbo;
  OutputForm form = OutputForm::Listing;
  /// REPLACE: an existing listing is replaced without the question.
  bool replaceListing = false;
  /// MESSAGES:GNU: every fault the Console reports is also written to standard error as
  /// PATH:LINE:COLUMN: warning: TEXT.
  bool gnuMessages = false;
  /// SEARCH (FPC and DELPHI): where include files are looked for after the directive's
  /// own directory and the current one, as typed.
  std::vector<std::string> searchPath;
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
