#pragma once
// The reference index of every dialect, from what the run knows of its names: the table of
// files when an include file was listed, every identifier and number in index order with
// its references (a line of another file than the source as "2:117"), each followed by its
// mark; then, on request, the keyword statistics page.

#include "run/run.h"

namespace vinta {

void WriteIndex(Run& run);
/// The page headers that WriteIndex would write, at the same places, without the index:
/// the Console's page counter steps as it would while a form is written in its stead.
void StepIndexPages(Run& run);
/// Writes 12 characters with the letters A to Z as a to z.
void WriteNameText(TextWriter& listing, const NameKey& text);

}  // namespace vinta
