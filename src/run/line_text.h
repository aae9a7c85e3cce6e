#pragma once
// The bounds of a line as the reader holds it and as a form is told it.

namespace vinta {

/// Characters of a held source line, its appended blank included.
inline constexpr int kLineCapacity = 240;
/// Bytes behind a held line's capacity, so that a name at its end can be read a word at a
/// time.
inline constexpr int kLineSlack = 16;

}  // namespace vinta
