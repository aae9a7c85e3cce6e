/*
 * Writes numbered source lines and include-file names to the listing. Both pass through
 * CountListedLine before any output, so a page header comes ahead of a line and never inside it.
 */
#include "source/file_lines.h"

#include "platform/shown_name.h"
#include "source/page_header.h"

namespace vinta {

namespace {

/// Opens a new page when the page is full, and counts the line about to be written.
void CountListedLine(Run& run) {
  RunState& s = run.state;
  // MendListedLine forces this branch by setting linesOnPage to pageLength at a form feed.
  // PageHeader zeroes the count, so the increment must follow it.
  if (s.linesOnPage >= run.settings.pageLength) PageHeader(run);
  ++s.linesOnPage;
}

}  // namespace

std::string FileLineText(int32_t file, int64_t line) {
  std::string text = std::to_string(line);
  return file == 1 ? text : std::to_string(file) + ":" + text;
}

void WriteInNumberField(TextWriter& listing, std::string_view text) {
  auto width = static_cast<size_t>(kLineNumberWidth);
  // The test also keeps the unsigned subtraction from wrapping when the text is wider than the
  // field.
  if (text.size() < width) listing.Blanks(static_cast<int>(width - text.size()));
  listing.Write(text);
}

void ListFileLine(Run& run, int32_t file, int64_t line, std::string_view text) {
  RunState& s = run.state;
  CountListedLine(run);
  if (file == 1) {
    ShowNumber(s.listedNumber, line);
    run.listing->WriteLine(s.listedNumber, ' ', text);
    return;
  }
  TextWriter& listing = *run.listing;
  WriteInNumberField(listing, FileLineText(file, line));
  listing.Put(' ');
  listing.Write(text);
  listing.EndLine();
}

void ListFileName(Run& run, std::string_view path) {
  CountListedLine(run);
  run.listing->Write(kFileNameIndent);
  run.listing->Write(ShownName(path));
  run.listing->EndLine();
}

}  // namespace vinta
