#include "report/name_index.h"

#include <string>

#include "platform/shown_name.h"
#include "report/index_line.h"
#include "source/file_lines.h"
#include "source/page_header.h"

namespace vinta {

namespace {

/// The names' column: a longer name stands on a line of its own.
constexpr size_t kNameWidth = 12;
constexpr int kCountWidth = 8;

/// Opens a new page when fewer than three lines are left on this one.
void MakeRoomForEntry(Run& run) {
  if (run.state.linesOnPage > run.settings.pageLength - 3) PageHeader(run);
}

void EndIndexLine(Run& run) {
  run.listing->EndLine();
  ++run.state.linesOnPage;
}

void WriteFileTable(Run& run) {
  const std::vector<std::string>& paths = run.state.filePaths;
  if (paths.size() < 2) return;
  TextWriter& listing = *run.listing;
  for (size_t i = 0; i < paths.size(); ++i) {
    MakeRoomForEntry(run);
    listing.WriteRight(static_cast<int64_t>(i + 1), kLineNumberWidth);
    listing.Put(' ');
    listing.Write(ShownName(paths[i]));
    EndIndexLine(run);
  }
  EndIndexLine(run);
}

void WriteReferences(Run& run, int32_t index) {
  TextWriter& listing = *run.listing;
  int32_t onLine = 0;
  NumberField shown;
  run.names.ForEachReference(index, [&](const PlacedRef& ref) {
    WrapReferenceLine(run, onLine, static_cast<int>(kNameWidth));
    char mark = kMarkChars[static_cast<int>(ref.mark)];
    if (ref.file == 1) {
      ShowNumber(shown, ref.line);
      listing.Write(shown, mark);
    } else {
      WriteInNumberField(listing, FileLineText(ref.file, ref.line));
      listing.Put(mark);
    }
    ++onLine;
  });
}

void WriteEntry(Run& run, int32_t index) {
  TextWriter& listing = *run.listing;
  const std::string& key = run.names.Key(index);
  MakeRoomForEntry(run);
  for (char c : key) listing.Put(AsciiLower(c));
  if (key.size() > kNameWidth) {
    EndIndexLine(run);
    listing.Blanks(static_cast<int>(kNameWidth));
  } else {
    listing.Blanks(static_cast<int>(kNameWidth - key.size()));
  }
  WriteReferences(run, index);
  EndIndexLine(run);
}

void WriteKeywordStatistics(Run& run) {
  TextWriter& listing = *run.listing;
  PageHeader(run);
  for (int32_t k : run.names.Keywords()) {
    const NameEntry& entry = run.names.Entry(k);
    const std::string& key = run.names.Key(k);
    if (entry.useCount <= 0) continue;
    listing.Write(key);
    if (key.size() < kNameWidth) listing.Blanks(static_cast<int>(kNameWidth - key.size()));
    listing.WriteRight(entry.useCount, kCountWidth);
    listing.EndLine();
  }
}

}  // namespace

void WriteNameIndex(Run& run) {
  run.state.linesOnPage = run.settings.pageLength;
  WriteFileTable(run);
  for (int32_t e : run.names.SortedIdentifiers()) WriteEntry(run, e);
  if (run.settings.keywordStats) WriteKeywordStatistics(run);
}

}  // namespace vinta
