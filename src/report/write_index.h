#pragma once
// The reference index: every identifier and number in key order with the lines where it
// occurs, each followed by its mark; then, on request, the keyword statistics page.

#include "run/run.h"

namespace vinta {

void WriteIndex(Run& run);
/// Writes 12 characters with the letters A to Z as a to z.
void WriteNameText(TextWriter& listing, const NameKey& text);

}  // namespace vinta
