#pragma once
// A form of the run beside the line-printer listing (the HTML page, the JSON Lines file):
// told of every token, every line read, the include files opened and the faults that the
// Console reports, as the run goes. With no form chosen nothing is told.

#include <cstdint>
#include <string_view>

#include "run/line_text.h"
#include "run/name_facts_listener.h"
#include "run/token_listener.h"

namespace vinta {

/// What a Console report is about.
enum class DiagnosticKind : uint8_t {
  BlockStructure,
  Bracket,
  Comment,
  LongLine,
  Include,  // an include file that cannot be read
  Maxq,
  Overflow,  // the first name dropped from the full table
};

class FormWriter : public TokenListener {
 public:
  /// The set-up is done: the title, the date and the dialect are known.
  virtual void Begin() = 0;
  /// The listing opened page `page`: the lines listed next stand on it.
  virtual void OnPage(int64_t page) { static_cast<void>(page); }
  /// Dialects 1 to 5: source line `number` was read as `text`, its appended blank included,
  /// and listed; the tokens told next stand in it, until an include line is read. A text
  /// told stays as it is while its file is open and its next line is not read, and in
  /// dialects 1 to 5 kLineSlack bytes can be read behind it.
  virtual void OnSourceLine(std::string_view text, int64_t number) = 0;
  /// Dialects 1 to 5: line `number` of the include file was read as `text`, its appended
  /// blank included; the tokens told next stand in it, until the file ends.
  virtual void OnIncludeLine(std::string_view text, int64_t number) = 0;
  /// The include file found at `path` was opened by the directive on the current source
  /// line, which was left at place `sourcePlace`: a comment that opened it ends there.
  virtual void OnIncludeOpened(std::string_view path, int32_t sourcePlace) = 0;
  /// The include file opened has ended: the lines read next are the source's.
  virtual void OnIncludeClosed() = 0;
  /// FPC and DELPHI, whose include files are listed: line `line` of file `file` (the
  /// source is 1) was listed as `text`, its appended blank included.
  virtual void OnListedLine(int32_t file, int64_t line, std::string_view text) = 0;
  /// FPC and DELPHI: the directive on line `fromLine` of file `fromFile` opened file
  /// `number` at `path`, and the line naming it was listed.
  virtual void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) = 0;
  /// The Console reported `text` about line `line` of file `file`: in dialects 1 to 5 the
  /// listing's line number, file 1.
  virtual void OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) = 0;
  void OnDiagnostic(DiagnosticKind kind, int64_t line, std::string_view text) { OnDiagnostic(kind, 1, line, text); }
  /// The table is sorted: the index, the statistics and the counts close the form, and
  /// everything is written out. In dialects 1 to 5 the source had `sourceLines` lines,
  /// as the listing numbers them.
  virtual void End(int64_t sourceLines) = 0;
  /// What is told the facts of each name, when the form writes them; null otherwise.
  virtual NameFactsListener* FactsListener() { return nullptr; }
};

}  // namespace vinta
