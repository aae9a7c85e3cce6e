#pragma once
// From a place in a held line back to the byte of the line as it is stored: a held line has
// its tabs expanded and its other control characters dropped (or, in an include file of
// dialects 1 to 5, kept without a column), so its places differ from the file's bytes.

#include <cstdint>
#include <string_view>

#include "run/fault_listener.h"
#include "run/run_state.h"

namespace vinta {

/// The byte, from 1, of the stored line `stored` that gave the held line's character at
/// `heldIndex` (from 0); a place inside a tab's blanks gives the tab's byte. An empty
/// `stored` stands for a line that held as it was stored. `dropOthers` as the line was held.
int64_t StoredColumn(std::string_view stored, int64_t heldIndex, bool dropOthers);

/// Dialects 1 to 5: the place of `position` in the line being read, the source's or the
/// include file's, as stored in that file.
FaultPlace HeldPlace(const RunState& s, int32_t position);

}  // namespace vinta
