#pragma once
// The text of every line number of a source as a reference in the index shows it, made
// once by counting up, for the index writers of every dialect.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/number_field.h"
#include "report/index_line.h"

namespace vinta {

/// The room taken in the listing at once: many references of eight bytes at most.
inline constexpr int kReferenceRoom = 512;
/// How many of `count` references, eight bytes at most each, are written as one group on
/// a line of `columns` references with `onLine` on it: a room's worth at most, and no more
/// than fill the line.
inline size_t ReferenceGroup(size_t count, int32_t onLine, int32_t columns) {
  constexpr size_t kGroup = kReferenceRoom / 8;
  size_t group = count < kGroup ? count : kGroup;
  if (onLine < columns && static_cast<size_t>(columns - onLine) < group) group = static_cast<size_t>(columns - onLine);
  return group;
}
/// How far ahead of the reference written the index writers ask for the references kept
/// in memory, not in a cache.
inline constexpr size_t kPrefetchBytes = 512;

/// Every line number of the source as a reference shows it, made once by counting up:
/// each reference then takes its text with one load. Each word holds a NumberWord's text
/// and, in its highest byte, its length (bench cases line-texts, line-texts-worst). A table
/// of more lines no longer stands in the caches, and its reading from all over costs more
/// than it spares (bench case line-texts-compiler).
class LineTexts {
 public:
  static constexpr int32_t kMostLines = 1 << 17;

  explicit LineTexts(int64_t lines) {
    if (lines >= kMostLines || !NumberWord::Fits(lines, kNumberFieldWidth)) return;
    words_.resize(static_cast<size_t>(lines) + 1);
    NumberWord shown;
    for (int32_t line = 0; line <= lines; ++line) {
      ShowNumber(shown, static_cast<uint32_t>(line));
      words_[static_cast<size_t>(line)] = shown.text | uint64_t{static_cast<uint32_t>(shown.length)} << kLengthShift;
    }
  }
  bool Made() const { return !words_.empty(); }
  /// The lines the table shows: those below this.
  uint32_t Count() const { return static_cast<uint32_t>(words_.size()); }

  /// Writes the reference on `line`, one of the table's, with `mark` at `place`; returns
  /// the place behind it. Eight bytes at `place` may be written.
  char* Write(char* place, uint32_t line, RefMark mark) const { return Write(words_.data(), place, line, mark); }
  /// Write from the table's words, as Words() gives them.
  static char* Write(const uint64_t* words, char* place, uint32_t line, RefMark mark) {
    uint64_t word = words[line];
    return WriteText(place, word, static_cast<int32_t>(word >> kLengthShift), mark);
  }
  const uint64_t* Words() const { return words_.data(); }

  /// Writes the `length` bytes of `text` and the mark behind them at `place`, with one
  /// store of eight bytes and one of the mark over those behind the text (the next
  /// reference goes over the rest); returns the place behind the mark.
  static char* WriteText(char* place, uint64_t text, int32_t length, RefMark mark) {
    std::memcpy(place, &text, 8);
    place[length] = kMarkChars[static_cast<int>(mark)];
    return place + length + 1;
  }

 private:
  static constexpr int kLengthShift = 56;
  std::vector<uint64_t> words_;
};

}  // namespace vinta
