#pragma once
// What the scanner of dialects 1 to 5 keeps while it reads: the characters the reader hands
// it, the block and bracket depths, the references a colon may still mark, the name being
// gathered and the record of the line scanned last. One scan owns it; nothing outside the
// scanner reads it.

#include <array>
#include <cstdint>

#include "scan/line_memo.h"
#include "source/source_reader.h"
#include "symbols/symbol_types.h"

namespace vinta {

/// Capacity of the PendingQueue.
inline constexpr int maxq = 35;

struct ScanState : ReadChars {
  unsigned char closingChar = ' ';
  int32_t bracketDepth = 0;
  int32_t beginDepth = 0;
  int32_t recordDepth = 0;
  int pendingCount = 0;
  std::array<RefNode*, maxq + 1> pendingRefs{};  // slots 1 to maxq
  NameKey currentName = BlankKey();
  /// Where the comment that may hold an include directive opened, as stored in the source;
  /// noted only for a fault listener.
  int64_t directiveLine = 0;
  int64_t directiveColumn = 1;
  LineMemo memo;
};

}  // namespace vinta
