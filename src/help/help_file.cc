#include "help/help_file.h"

#include "platform/line_reader.h"

namespace vinta {

namespace {

constexpr std::string_view kHelpExtension = "HLP";
constexpr std::string_view kInstalledHelpDirectory = "../share/vinta/";

size_t FileNameStart(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

/// `name` cut behind the dot at `dot` (the dot stays), or with a dot appended when there is
/// none, and then the extension.
std::string WithHelpExtension(std::string_view name, size_t dot) {
  std::string result(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
  result += '.';
  result += kHelpExtension;
  return result;
}

}  // namespace

std::string HelpFileNameFor(std::string_view programPath, std::string_view helpDir) {
  if (!helpDir.empty()) {
    std::string_view fileName = programPath.substr(FileNameStart(programPath));
    return std::string(helpDir) + WithHelpExtension(fileName, fileName.find('.'));
  }
  // The last dot counts only inside the file name: a dot in a directory is no extension.
  size_t dot = programPath.rfind('.');
  if (dot != std::string_view::npos && dot < FileNameStart(programPath))
    dot = std::string_view::npos;
  return WithHelpExtension(programPath, dot);
}

std::string InstalledHelpFileName(std::string_view programPath) {
  size_t nameStart = FileNameStart(programPath);
  std::string_view fileName = programPath.substr(nameStart);
  return std::string(programPath.substr(0, nameStart)) + std::string(kInstalledHelpDirectory) +
         WithHelpExtension(fileName, fileName.rfind('.'));
}

std::string BareCommandName(std::string_view helpFileName) {
  std::string_view name = helpFileName.substr(FileNameStart(helpFileName));
  return std::string(name.substr(0, name.rfind('.')));
}

bool LoadHelpFile(std::unique_ptr<ByteSource> file, const std::string& name,
                  std::vector<std::string>& lines) {
  LineReader reader(std::move(file), name);
  char line[kHelpLineLength];
  lines.clear();
  lines.reserve(kHelpLineCapacity);
  while (!reader.AtEnd()) {
    if (lines.size() == kHelpLineCapacity) return false;
    int length = reader.ReadLine(line, kHelpLineLength);
    lines.emplace_back(line, length);
  }
  return true;
}

}  // namespace vinta
