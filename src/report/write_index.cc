#include "report/write_index.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/number_field.h"
#include "report/index_line.h"
#include "report/line_texts.h"
#include "source/page_header.h"

namespace vinta {

namespace {

/// How many nodes ahead of the one written the index asks for.
constexpr size_t kRefsAhead = kPrefetchBytes / sizeof(RefNode);

/// Writes the references of the entry in `slot` with `write(place, ref)`, which writes at
/// most eight bytes at `place` and returns the place behind them. They go in groups that
/// end where a line is full, where the room taken in the listing ends, and where a run of
/// them does: a group is written without a test between two references (bench case
/// ref-groups).
template <class Write>
void WriteInGroups(Run& run, int32_t slot, Write&& write) {
  TextWriter& listing = *run.listing;
  const int32_t columns = run.settings.columns;
  int32_t onLine = 0;
  run.table.ForEachReferenceRun(slot, [&](const RefNode* refs, size_t count) {
    while (count > 0) {
      WrapReferenceLine(run, onLine, kNameKeyLength);
      size_t group = ReferenceGroup(count, onLine, columns);
      char* place = listing.Room(kReferenceRoom);
      for (size_t i = 0; i < group; ++i) {
        // The nodes were written long before and wait in memory, not in a cache: asked for
        // 512 bytes ahead (bench cases index-prefetch, index-prefetch-compiler).
        __builtin_prefetch(refs + i + kRefsAhead);
        place = write(place, refs[i]);
      }
      listing.Commit(place);
      onLine += static_cast<int32_t>(group);
      refs += group;
      count -= group;
    }
  });
}

void WriteReferences(Run& run, int32_t slot, const LineTexts& texts) {
  if (run.table.ReferenceCount(slot) == 0) return;
  if (texts.Made()) {
    return WriteInGroups(run, slot, [&texts](char* place, const RefNode& ref) { return texts.Write(place, ref.Line(), ref.Mark()); });
  }
  // Lines ascend: the last is the highest, and when it Fits no line is wide.
  if (NumberWord::Fits(run.table.LastRef(slot).line, kNumberFieldWidth)) {
    NumberWord shown;
    return WriteInGroups(run, slot, [&shown](char* place, const RefNode& ref) {
      ShowNumber(shown, ref.Line());
      return LineTexts::WriteText(place, shown.text, shown.length, ref.Mark());
    });
  }
  TextWriter& listing = *run.listing;
  int32_t onLine = 0;
  NumberField shown;
  run.table.ForEachReference(slot, [&](const Ref& ref) {
    WrapReferenceLine(run, onLine, kNameKeyLength);
    ShowNumber(shown, ref.line);
    listing.Write(shown, kMarkChars[static_cast<int>(ref.mark)]);
    ++onLine;
  });
}

void WriteEntry(Run& run, int32_t slot, const LineTexts& texts) {
  RunState& s = run.state;
  TextWriter& listing = *run.listing;
  const SymbolEntry& entry = run.table.Entry(slot);
  if (s.linesOnPage > run.settings.pageLength - 3) PageHeader(run);
  WriteNameText(listing, entry.key);
  for (const NameChunk* chunk = entry.chunks; chunk != nullptr; chunk = chunk->next) {
    WriteNameText(listing, chunk->text);
  }
  if (entry.chunks != nullptr) {
    listing.EndLine();
    listing.Blanks(kNameKeyLength);
    ++s.linesOnPage;
  }
  WriteReferences(run, slot, texts);
  listing.EndLine();
  ++s.linesOnPage;
}

void WriteKeywordStatistics(Run& run) {
  TextWriter& listing = *run.listing;
  PageHeader(run);
  for (int32_t k = run.table.keywordHead; k < kListEnd; k = run.table.Entry(k).link) {
    const SymbolEntry& entry = run.table.Entry(k);
    if (entry.useCount <= 0) continue;
    listing.Write(std::string_view(entry.key.data(), kNameKeyLength));
    listing.WriteRight(entry.useCount, 8);
    listing.EndLine();
  }
}

}  // namespace

void StepIndexPages(Run& run) {
  RunState& s = run.state;
  const RunSettings& settings = run.settings;
  s.linesOnPage = settings.pageLength;
  for (int32_t e = run.table.identifierHead; e < kListEnd; e = run.table.Entry(e).link) {
    if (s.linesOnPage > settings.pageLength - 3) PageHeader(run);
    if (run.table.Entry(e).chunks != nullptr) ++s.linesOnPage;
    // WriteReferences ends a line before a reference when `columns` stand on it already:
    // with 0 columns before the first reference alone, with fewer never.
    int64_t count = run.table.ReferenceCount(e);
    int64_t breaks = settings.columns > 0 ? (count - 1) / settings.columns : settings.columns == 0 ? 1 : 0;
    for (int64_t b = 0; b < breaks; ++b) {
      ++s.linesOnPage;
      if (settings.pageLength != 0 && s.linesOnPage % settings.pageLength == 0) PageHeader(run);
    }
    ++s.linesOnPage;
  }
  if (settings.keywordStats) PageHeader(run);
}

void WriteNameText(TextWriter& listing, const NameKey& text) {
  for (char c : text) listing.Put(AsciiLower(c));
}

void WriteIndex(Run& run) {
  run.state.linesOnPage = run.settings.pageLength;
  const LineTexts texts(run.state.lineNumber);
  for (int32_t e = run.table.identifierHead; e < kListEnd; e = run.table.Entry(e).link) {
    WriteEntry(run, e, texts);
  }
  if (run.settings.keywordStats) WriteKeywordStatistics(run);
}

}  // namespace vinta
