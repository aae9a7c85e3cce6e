#pragma once
// A reference's mark as the JSON and SQLite forms name it.

#include <string_view>

namespace vinta {

/// In the order of RefMark.
inline constexpr std::string_view kMarkWords[] = {"declared", "assigned", "labelled", "used"};

}  // namespace vinta
