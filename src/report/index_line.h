#pragma once
// What the index writers share, the listing's of every dialect and the project's: the
// names' column, the room an entry needs on its page, the mark that follows a reference and
// the break of an entry's line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run/run.h"
#include "source/page_header.h"

namespace vinta {

/// The character behind a reference, by its mark: declared, assigned, labelled, used.
inline constexpr char kMarkChars[] = {'*', '=', ':', ' '};

/// The names' column: a longer name stands on a line of its own.
inline constexpr size_t kIndexNameWidth = kNameKeyLength;

/// Before an entry: opens a new page when fewer than three lines are left on this one.
inline void MakeRoomForEntry(Run& run) {
  if (run.state.linesOnPage > run.settings.pageLength - 3) PageHeader(run);
}

/// Writes an entry's name in small letters and leaves the line at the column behind the
/// names' column: on the name's line, or on the next when the name is longer.
inline void WriteEntryName(Run& run, std::string_view name) {
  TextWriter& listing = *run.listing;
  for (char c : name) listing.Put(AsciiLower(c));
  if (name.size() > kIndexNameWidth) {
    listing.EndLine();
    ++run.state.linesOnPage;
    listing.Blanks(static_cast<int>(kIndexNameWidth));
  } else {
    listing.Blanks(static_cast<int>(kIndexNameWidth - name.size()));
  }
}

/// Ends a line of an entry that goes on (a new page begins where the page is full) and
/// indents the next by `indent` blanks.
inline void BreakIndexLine(Run& run, int indent) {
  const RunSettings& settings = run.settings;
  run.listing->EndLine();
  ++run.state.linesOnPage;
  // With a page length of 0 this test has no remainder to take: it never opens a page.
  if (settings.pageLength != 0 && run.state.linesOnPage % settings.pageLength == 0) PageHeader(run);
  run.listing->Blanks(indent);
}

/// Before the next reference: when `onLine` references fill the line, the line ends and
/// the next is indented by `indent` blanks.
inline void WrapReferenceLine(Run& run, int32_t& onLine, int indent) {
  if (onLine != run.settings.columns) return;
  BreakIndexLine(run, indent);
  onLine = 0;
}

}  // namespace vinta
