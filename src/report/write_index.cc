#include "report/write_index.h"

#include "platform/number_field.h"
#include "report/index_line.h"
#include "source/page_header.h"

namespace vinta {

namespace {

void WriteReferences(Run& run, int32_t slot) {
  TextWriter& listing = *run.listing;
  int32_t onLine = 0;
  NumberField shown;
  run.table.ForEachReference(slot, [&](const RefNode& ref) {
    WrapReferenceLine(run, onLine, kNameKeyLength);
    ShowNumber(shown, ref.line);
    listing.Write(shown, kMarkChars[static_cast<int>(ref.mark)]);
    ++onLine;
  });
}

void WriteEntry(Run& run, int32_t slot) {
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
  WriteReferences(run, slot);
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
  for (char c : text) listing.Put(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
}

void WriteIndex(Run& run) {
  run.state.linesOnPage = run.settings.pageLength;
  for (int32_t e = run.table.identifierHead; e < kListEnd; e = run.table.Entry(e).link) {
    WriteEntry(run, e);
  }
  if (run.settings.keywordStats) WriteKeywordStatistics(run);
}

}  // namespace vinta
