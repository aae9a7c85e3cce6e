#pragma once
// How a listed line is labelled in FPC and DELPHI, where include files are listed where
// they are included: for the listing and for the forms that show its lines.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/number_field.h"

namespace vinta {

/// The field of a line number, as for the source lines of every dialect, and of a
/// reference in the index.
inline constexpr int kLineNumberWidth = kNumberFieldWidth;

/// What stands before the path on the line naming an included file.
inline constexpr std::string_view kFileNameIndent = "      ";

/// The line as the listing numbers it: "117" in the source, "2:117" in file 2.
std::string FileLineText(int32_t file, int64_t line);

}  // namespace vinta
