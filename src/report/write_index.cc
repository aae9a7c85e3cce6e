#include "report/write_index.h"

#include "platform/number_field.h"
#include "source/page_header.h"

namespace vinta {

namespace {

constexpr char kMarkChars[] = {'*', '=', ':', ' '};

void WriteReferences(Run& run, int32_t slot) {
  RunState& s = run.state;
  const RunSettings& settings = run.settings;
  TextWriter& listing = *run.listing;
  int32_t onLine = 0;
  NumberField shown;
  run.table.ForEachReference(slot, [&](const RefNode& ref) {
    if (onLine == settings.columns) {
      listing.EndLine();
      ++s.linesOnPage;
      // With a page length of 0 this test has no remainder to take: it never opens a page.
      if (settings.pageLength != 0 && s.linesOnPage % settings.pageLength == 0) PageHeader(run);
      listing.Blanks(kNameKeyLength);
      onLine = 0;
    }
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
