#pragma once
// What the index writers of every dialect share: the mark that follows a reference, and the
// wrap of a reference line that is full.

#include <cstdint>

#include "run/run.h"
#include "source/page_header.h"

namespace vinta {

/// The character behind a reference, by its mark: declared, assigned, labelled, used.
inline constexpr char kMarkChars[] = {'*', '=', ':', ' '};

/// Before the next reference: when `onLine` references fill the line, the line ends (a new
/// page begins where the page is full) and the next is indented by `indent` blanks.
inline void WrapReferenceLine(Run& run, int32_t& onLine, int indent) {
  const RunSettings& settings = run.settings;
  if (onLine != settings.columns) return;
  run.listing->EndLine();
  ++run.state.linesOnPage;
  // With a page length of 0 this test has no remainder to take: it never opens a page.
  if (settings.pageLength != 0 && run.state.linesOnPage % settings.pageLength == 0) PageHeader(run);
  run.listing->Blanks(indent);
  onLine = 0;
}

}  // namespace vinta
