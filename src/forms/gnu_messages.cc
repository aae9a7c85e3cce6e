/*
 * Turns a fault's console text into one line that tools can parse. GnuText cleans the text,
 * GnuLine puts the place in front, and OnFault sends the result to the screen and remembers that a
 * fault came.
 */
#include "forms/gnu_messages.h"

#include "platform/shown_name.h"

namespace vinta {

namespace {

constexpr std::string_view kWarning = ": warning: ";

bool IsMark(std::string_view word) { return word.find_first_not_of("?*") == std::string_view::npos; }

}  // namespace

std::string GnuText(std::string_view consoleText) {
  std::string text;
  size_t at = 0;
  bool first = true;
  while (at < consoleText.size()) {
    size_t start = consoleText.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = consoleText.find(' ', start);
    if (end == std::string_view::npos) end = consoleText.size();
    std::string_view word = consoleText.substr(start, end - start);
    if (!(first && IsMark(word))) {
      if (!text.empty()) text += ' ';
      text += word;
    }
    first = false;
    at = end;
  }
  return text;
}

std::string GnuLine(const FaultPlace& place, std::string_view text) {
  std::string line = ShownName(place.path);
  line += ':';
  line += std::to_string(place.line);
  line += ':';
  line += std::to_string(place.column);
  line += kWarning;
  line += GnuText(text);
  line += '\n';
  return line;
}

void GnuMessages::OnFault(const FaultPlace& place, std::string_view text) {
  // Set before the write, so AnyWritten is true even if the screen refuses the line.
  written_ = true;
  // A screen that refuses the line has nobody to tell; the run's status still says it.
  console_->WriteLinesToScreen(GnuLine(place, text));
}

}  // namespace vinta
