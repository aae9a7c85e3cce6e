#include "source/source_reader.h"

#include <array>
#include <cstring>

#include "platform/shown_name.h"
#include "source/page_header.h"
#include "source/stored_column.h"

namespace vinta {

namespace {

constexpr unsigned char kFormFeed = 12;

constexpr unsigned char kTab = 9;
constexpr int32_t kTabWidth = 8;

/// Replaces each tab of the line by blanks up to the next tab stop, every kTabWidth columns
/// of the text; the other characters below 32 take no column. With `dropOthers` those are
/// dropped as well, a form feed among them opening a new page. The line is cut at its
/// capacity, with a blank at its last place. Returns the new length; `cut` tells whether
/// the expanded line was cut.
int32_t FilterControlChars(Run& run, unsigned char* line, int32_t length, bool dropOthers, bool& cut) {
  std::array<unsigned char, kLineCapacity> filtered;
  int32_t kept = 0;
  int32_t column = 0;
  cut = false;
  for (int32_t i = 1; i <= length && !cut; ++i) {
    unsigned char c = line[i];
    if (c == kTab) {
      int32_t stop = (column / kTabWidth + 1) * kTabWidth;
      for (; column < stop && kept < kLineCapacity; ++column) filtered[static_cast<size_t>(kept++)] = ' ';
    } else if (c >= 32) {
      if (kept < kLineCapacity) filtered[static_cast<size_t>(kept++)] = c;
      ++column;
    } else if (!dropOthers) {
      if (kept < kLineCapacity) filtered[static_cast<size_t>(kept++)] = c;
    } else if (c == kFormFeed) {
      run.state.linesOnPage = run.settings.pageLength;
    }
    // The line's last place is its appended blank: a line that reaches it was too long.
    cut = kept == kLineCapacity && i < length;
  }
  if (cut) filtered[kLineCapacity - 1] = ' ';
  std::memcpy(line + 1, filtered.data(), static_cast<size_t>(kept));
  return kept;
}

/// Reads one line into `line`, cut to 239 characters and a blank, its tabs expanded; warns
/// with `warning` when it was cut, and returns whether it was. With `dropControl` the other
/// characters below 32 are dropped. The first character is the one delivered.
bool ReadHeldLine(Run& run, LineReader& file, HeldLine& line, std::string_view warning,
                  std::string_view warningName, bool dropControl) {
  unsigned char* held = line.text.data();
  char* text = reinterpret_cast<char*>(held + 1);
  bool control = false;
  int32_t length = file.ReadLine(text, kLineCapacity, &control);
  bool cut = length == kLineCapacity;
  // Fault places count the stored line's bytes; only a line that holds otherwise is kept.
  if (run.faults != nullptr) {
    if (control) {
      line.stored.assign(text, static_cast<size_t>(length));
    } else {
      line.stored.clear();
    }
  }
  if (cut) {
    text[kLineCapacity - 1] = ' ';
  } else {
    text[length++] = ' ';
  }
  if (control) {
    bool filterCut = false;
    length = FilterControlChars(run, held, length, dropControl, filterCut);
    cut = cut || filterCut;
  }
  if (cut) {
    run.console().Write(warning);
    run.console().WriteLine(ShownName(warningName));
  }
  // A 0 behind the closing blank ends every run of blanks that the scanner steps over.
  held[length + 1] = 0;
  line.length = length;
  line.position = 1;
  return cut;
}

/// Tells the form and the fault listener of a line cut at `line`, in the words of the
/// Console; the place is where the cut begins.
void TellLongLine(Run& run, int64_t line, std::string_view warning, std::string_view warningName) {
  std::string text(warning);
  text += ShownName(warningName);
  if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::LongLine, line, text);
  if (run.faults != nullptr) run.faults->OnFault(HeldPlace(run.state, kLineCapacity), text);
}

/// Ends the include file; a blank is delivered in its place.
unsigned char EndInclude(Run& run) {
  RunState& s = run.state;
  ShowIncludeEnd(run);
  s.includeActive = false;
  if (run.form != nullptr) run.form->OnIncludeClosed();
  run.includeFile.reset();
  s.includeLine.Clear();
  return ' ';
}

unsigned char FetchIncludeLine(Run& run) {
  RunState& s = run.state;
  if (run.includeFile->AtEnd()) return EndInclude(run);
  bool cut = ReadHeldLine(run, *run.includeFile, s.includeLine, kLongIncludeLineWarning, s.includeName, false);
  ++s.includeLineNumber;
  if (run.form != nullptr) run.form->OnIncludeLine(s.includeLine.Text(), s.includeLineNumber);
  if (cut) TellLongLine(run, s.lineNumber, kLongIncludeLineWarning, s.includeName);
  return s.includeLine.text[1];
}

void WriteListingLine(Run& run) {
  RunState& s = run.state;
  ShowNumber(s.listedNumber, s.lineNumber);
  run.listing->WriteLine(s.listedNumber, ' ', s.sourceLine.Text());
}

unsigned char FetchSourceLine(Run& run, unsigned char awaited) {
  RunState& s = run.state;
  if (run.sourceFile->AtEnd()) return awaited;
  bool cut = ReadHeldLine(run, *run.sourceFile, s.sourceLine, kLongLineWarning, {}, true);
  if (s.linesOnPage >= run.settings.pageLength) PageHeader(run);
  ++s.linesOnPage;
  ++s.lineNumber;
  if (run.form == nullptr) {
    if (cut && run.faults != nullptr) TellLongLine(run, s.lineNumber, kLongLineWarning, {});
    WriteListingLine(run);
    return s.sourceLine.text[1];
  }
  run.form->OnSourceLine(s.sourceLine.Text(), s.lineNumber);
  if (cut) TellLongLine(run, s.lineNumber, kLongLineWarning, {});
  return s.sourceLine.text[1];
}

}  // namespace

void ShowIncludeEnd(Run& run) {
  Console& console = run.console();
  console.WriteLine(kIncludeTerminated);
  console.Write("page: ");
  console.WriteNumber(run.state.pageNumber, 3);
  console.FlushIfTerminal();
}

void MendListedLine(Run& run, std::string& line) {
  std::string mended;
  mended.reserve(line.size() + kTabWidth);
  for (char ch : line) {
    auto c = static_cast<unsigned char>(ch);
    if (c == kTab) {
      mended.append(static_cast<size_t>(kTabWidth) - mended.size() % kTabWidth, ' ');
    } else if (c >= 32) {
      mended.push_back(ch);
    } else if (c == kFormFeed) {
      run.state.linesOnPage = run.settings.pageLength;
    }
  }
  line.swap(mended);
}

void SkipTo(Run& run, unsigned char current, unsigned char target) {
  while (current != target) {
    HeldLine& line = run.state.Reading();
    if (!line.UsedUp()) {
      const unsigned char* text = line.text.data();
      size_t rest = static_cast<size_t>(line.length - line.position);
      const void* hit = std::memchr(text + line.position + 1, target, rest);
      if (hit != nullptr) {
        line.position = static_cast<int32_t>(static_cast<const unsigned char*>(hit) - text);
        return;
      }
      line.position = line.length;
    }
    // The line is used up: the next character is the next line's.
    current = AsciiUpper(FetchLine(run, target));
  }
}

// Kept out of the scanner's loop, whose registers it would take.
[[gnu::noinline]] unsigned char FetchLine(Run& run, unsigned char awaited) {
  if (run.state.includeActive) return FetchIncludeLine(run);
  return FetchSourceLine(run, awaited);
}

}  // namespace vinta
