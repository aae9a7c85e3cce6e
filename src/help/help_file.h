#pragma once
// The help file: where it is looked for, and its lines. A help file holds display lines of
// at most 80 characters; a line that is exactly ".PA" ends a page, and the character 2
// switches between normal and high intensity.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vinta {

inline constexpr int kHelpLineCapacity = 1000;
inline constexpr int kHelpLineLength = 80;
inline constexpr std::string_view kPageEnd = ".PA";
inline constexpr char kIntensitySwitch = 2;

/// The help file under `helpDir`, when it is set: its value directly followed by the
/// program's file name up to its first "." and "HLP" (no separator is put between them).
/// Otherwise the program's path with the extension HLP, or with ".HLP" appended when the
/// program's file name has no extension.
std::string HelpFileNameFor(std::string_view programPath, std::string_view helpDir);
/// Where an installed copy keeps its help file: ../share/vinta/ beside the program's
/// directory, under the program's name with the extension HLP.
std::string InstalledHelpFileName(std::string_view programPath);
/// The command's name in a help file's name: without directories and extension.
std::string BareCommandName(std::string_view helpFileName);

/// Reads the help file `name`, opened as `file`, each line cut at 80 characters. False when
/// it holds more than 1000 lines; `lines` then holds the first 1000. A read that fails is a
/// file error.
bool LoadHelpFile(std::unique_ptr<ByteSource> file, const std::string& name,
                  std::vector<std::string>& lines);

}  // namespace vinta
