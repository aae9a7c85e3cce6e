#pragma once
// RunSettings, decided by the command line, and the names and defaults the program and its
// forms show.

#include <cstdint>
#include <string>
#include <vector>

#include "symbols/dialect.h"

namespace vinta {

inline constexpr char versionText[] = "1.1";
/// What stands before the version wherever the program names itself.
inline constexpr char kProgramName[] = " VINTA (v.";
/// The program's name alone, where a form names the tool that wrote it.
inline constexpr char kToolName[] = "VINTA";
/// The defaults of -PAGELGT and -COLUMNS.
inline constexpr int32_t kDefaultPageLength = 46;
inline constexpr int32_t kDefaultColumns = 15;

/// What a run writes: the line-printer listing, the run as HTML or as JSON Lines, the
/// declarations as a tags file, or the facts of the names as an SQLite database; the values
/// of the FORMAT option, numbered as its word list.
enum class OutputForm : uint8_t { Listing = 1, Html = 2, Json = 3, Tags = 4, Sqlite = 5 };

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

}  // namespace vinta
