#include "source/stored_column.h"

namespace vinta {

namespace {
constexpr unsigned char kTab = 9;
constexpr int64_t kTabWidth = 8;
}  // namespace

int64_t StoredColumn(std::string_view stored, int64_t heldIndex, bool dropOthers) {
  if (stored.empty()) return heldIndex + 1;
  // The held line's rule replayed: `kept` characters held so far, `column` of them in the
  // text's columns (a kept control character takes none).
  int64_t kept = 0;
  int64_t column = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    auto c = static_cast<unsigned char>(stored[i]);
    int64_t width = 0;
    if (c == kTab) {
      width = (column / kTabWidth + 1) * kTabWidth - column;
      column += width;
    } else if (c >= 32) {
      width = 1;
      ++column;
    } else if (!dropOthers) {
      width = 1;
    }
    if (heldIndex < kept + width) return static_cast<int64_t>(i) + 1;
    kept += width;
  }
  // The blank appended to every held line stands behind the stored line's last byte.
  return static_cast<int64_t>(stored.size()) + 1 + (heldIndex - kept);
}

FaultPlace HeldPlace(const RunState& s, int32_t position) {
  // An include file keeps its other control characters in the held line.
  bool include = s.includeActive;
  const HeldLine& line = s.Reading();
  return FaultPlace{include ? s.includePath : s.sourcePath, include ? s.includeLineNumber : s.lineNumber,
                    StoredColumn(line.stored, position - 1, !include)};
}

}  // namespace vinta
