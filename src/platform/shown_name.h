#pragma once
// A file name as it may be shown on the Console or in the listing: its control characters
// would move the terminal's cursor, set its title or break the listing's lines.

#include <string>
#include <string_view>

namespace vinta {

/// `name` with each control character as "?": the bytes below 32 and 127, and in a name that
/// is valid UTF-8 the characters U+0080 to U+009F, otherwise the bytes 128 to 159.
std::string ShownName(std::string_view name);

}  // namespace vinta
