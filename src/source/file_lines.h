#pragma once
// The listing's lines in FPC and DELPHI, where include files are listed where they are
// included: each line under its own file's line number ("2:117" for file 2), and a line
// naming each included file before its first line.

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"
#include "source/line_label.h"

namespace vinta {

/// Writes `text` right-aligned in the field of a line number; a longer text widens it.
void WriteInNumberField(TextWriter& listing, std::string_view text);

/// Lists `text` as line `line` of file `file` (1 is the source).
void ListFileLine(Run& run, int32_t file, int64_t line, std::string_view text);
/// Lists the line naming an included file: six blanks and its path.
void ListFileName(Run& run, std::string_view path);

}  // namespace vinta
