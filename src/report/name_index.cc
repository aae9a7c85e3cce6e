#include "report/name_index.h"

#include <string>

#include "platform/shown_name.h"
#include "report/index_line.h"
#include "report/line_texts.h"
#include "source/file_lines.h"
#include "source/page_header.h"

namespace vinta {

namespace {

/// The names' column: a longer name stands on a line of its own.
constexpr size_t kNameWidth = 12;
constexpr int kCountWidth = 8;
/// How many references ahead of the one written the index asks for.
constexpr size_t kRefsAhead = kPrefetchBytes / sizeof(FileRef);

/// Opens a new page when fewer than three lines are left on this one.
void MakeRoomForEntry(Run& run) {
  // With 46 lines a page, an entry still begins after 43 lines but goes to a new page after 44.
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

/// Writes the reference `kept` of any file and line.
void WriteReference(Run& run, NumberField& shown, const FileRef& kept) {
  TextWriter& listing = *run.listing;
  PlacedRef ref = run.names.RefOf(kept);
  char mark = kMarkChars[static_cast<int>(ref.mark)];
  if (ref.file == 1) {
    ShowNumber(shown, ref.line);
    listing.Write(shown, mark);
  } else {
    WriteInNumberField(listing, FileLineText(ref.file, ref.line));
    listing.Put(mark);
  }
}

/// Writes the references of the entry `index`: those in the source on a line below
/// `limit` with `write(place, ref)`, which writes at most eight bytes at `place` and
/// returns the place behind them, in groups straight into the listing's room, without a
/// test of the room or the line between two of them; any other by WriteReference. The
/// groups end where a line is full and where the room or a run of references ends (bench
/// case fpc-index-in-room).
template <class Write>
void WriteReferences(Run& run, int32_t index, uint32_t limit, Write&& write) {
  TextWriter& listing = *run.listing;
  const int32_t columns = run.settings.columns;
  int32_t onLine = 0;
  NumberField shown;
  run.names.ForEachReferenceRun(index, [&](const FileRef* refs, size_t count) {
    while (count > 0) {
      WrapReferenceLine(run, onLine, static_cast<int>(kNameWidth));
      size_t group = ReferenceGroup(count, onLine, columns);
      char* place = listing.Room(kReferenceRoom);
      size_t done = 0;
      for (; done < group && refs[done].file == 1 && refs[done].line < limit; ++done) {
        __builtin_prefetch(refs + done + kRefsAhead);
        place = write(place, refs[done]);
      }
      listing.Commit(place);
      if (done == 0) {
        WriteReference(run, shown, refs[0]);
        done = 1;
      }
      onLine += static_cast<int32_t>(done);
      refs += done;
      count -= done;
    }
  });
}

void WriteReferences(Run& run, int32_t index, const LineTexts& texts) {
  if (texts.Made()) {
    return WriteReferences(run, index, texts.Count(), [&texts](char* place, const FileRef& ref) {
      return texts.Write(place, ref.line, ref.mark);
    });
  }
  NumberWord shown;
  uint32_t limit = NumberWord::Fits(0, kLineNumberWidth) ? NumberWord::kLimit : 0;
  WriteReferences(run, index, limit, [&shown](char* place, const FileRef& ref) {
    ShowNumber(shown, ref.line);
    return LineTexts::WriteText(place, shown.text, shown.length, ref.mark);
  });
}

void WriteEntry(Run& run, int32_t index, const LineTexts& texts) {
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
  WriteReferences(run, index, texts);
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
    // The sizes are unsigned: without this test a key longer than 12 would wrap the difference
    // round to a huge number.
    if (key.size() < kNameWidth) listing.Blanks(static_cast<int>(kNameWidth - key.size()));
    listing.WriteRight(entry.useCount, kCountWidth);
    listing.EndLine();
  }
}

}  // namespace

void WriteNameIndex(Run& run) {
  run.state.linesOnPage = run.settings.pageLength;
  WriteFileTable(run);
  const LineTexts texts(run.state.sourceLines);
  for (int32_t e : run.names.SortedIdentifiers()) WriteEntry(run, e, texts);
  if (run.settings.keywordStats) WriteKeywordStatistics(run);
}

}  // namespace vinta
