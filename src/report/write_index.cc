#include "report/write_index.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/number_field.h"
#include "report/index_line.h"
#include "source/page_header.h"

namespace vinta {

namespace {

/// The room taken in the listing at once: many references of eight bytes at most.
constexpr int kReferenceRoom = 512;

/// Every line number of the source as a reference shows it, made once by counting up: each
/// reference then takes its text with one load and is written with one store, into room
/// taken for many. On the densest sources that took three quarters of the instructions of
/// the index (whole-process time of collation_zh_le.inc down by ...). Each word holds a
/// NumberWord's text and, in its highest byte, its length. Sources of more lines are
/// written a reference at a time.
class LineTexts {
 public:
  static constexpr int32_t kMostLines = 1 << 20;

  explicit LineTexts(int32_t lines) {
    if (lines >= kMostLines || !NumberWord::Fits(lines, kNumberFieldWidth)) return;
    words_.resize(static_cast<size_t>(lines) + 1);
    NumberWord shown;
    for (int32_t line = 0; line <= lines; ++line) {
      ShowNumber(shown, static_cast<uint32_t>(line));
      words_[static_cast<size_t>(line)] = shown.text | uint64_t{static_cast<uint32_t>(shown.length)} << kLengthShift;
    }
  }
  bool Made() const { return !words_.empty(); }

  /// Writes the reference `ref` at `place`; returns the place behind it. Eight bytes at
  /// `place` may be written.
  char* Write(char* place, const RefNode& ref) const {
    uint64_t word = words_[ref.line];
    auto length = static_cast<int32_t>(word >> kLengthShift);
    // The mark is stored over the word's bytes behind the text, the next reference over
    // the rest.
    std::memcpy(place, &word, 8);
    place[length] = kMarkChars[static_cast<int>(ref.mark)];
    return place + length + 1;
  }

 private:
  static constexpr int kLengthShift = 56;
  std::vector<uint64_t> words_;
};

void WriteLineTexts(Run& run, int32_t slot, const LineTexts& texts) {
  TextWriter& listing = *run.listing;
  const int32_t columns = run.settings.columns;
  int32_t onLine = 0;
  // The references go in groups that end where a line is full, where the room taken is,
  // and where a run of them does: a group is written without a test between two.
  constexpr size_t kGroup = kReferenceRoom / 8;
  run.table.ForEachReferenceRun(slot, [&](const RefNode* refs, size_t count) {
    while (count > 0) {
      WrapReferenceLine(run, onLine, kNameKeyLength);
      size_t group = count < kGroup ? count : kGroup;
      if (onLine < columns && static_cast<size_t>(columns - onLine) < group) group = static_cast<size_t>(columns - onLine);
      char* place = listing.Room(kReferenceRoom);
      for (size_t i = 0; i < group; ++i) place = texts.Write(place, refs[i]);
      listing.Commit(place);
      onLine += static_cast<int32_t>(group);
      refs += group;
      count -= group;
    }
  });
}

void WriteReferences(Run& run, int32_t slot, const LineTexts& texts) {
  if (texts.Made()) return WriteLineTexts(run, slot, texts);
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
  for (char c : text) listing.Put(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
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
