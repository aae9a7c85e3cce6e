#pragma once
// What the FPC and DELPHI scanner did on a line, kept so that the next line of the same
// shape is done without a scan. Tables of numbers and records repeat their lines, or
// differ only in the digits of their numbers: such a line, met in the same state, makes
// the same references in the same order, each number looked up afresh (bench cases
// fpc-shape-replay, fpc-shape-replay-ucadata, fpc-shape-replay-table).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "symbols/name_table.h"

namespace vinta {

class LineShape {
 public:
  /// A line shorter than this is neither kept nor replayed: few short lines repeat.
  static constexpr size_t kShortestLine = 32;

  /// A reference the line made, in the order it made them.
  struct Made {
    int32_t entry;
    uint32_t start;   // in the line
    uint32_t length;
    bool number;  // a number, looked up again in a line of the shape
    RefMark mark;
    FileRef* ref;  // while the line is scanned: its mark may yet change
  };

  /// Begins to note the line now scanned, when it is as long as the line before and not
  /// short. After kMissesBeforeRest lines in a row that no line followed in their shape,
  /// only every kRestLines-th line is noted.
  void Begin(size_t length, int64_t lineNumber) {
    // Only a line as long as the line before is kept: the lines of a table are, few
    // others are.
    bool asLong = length == lastLength_ && length >= kShortestLine;
    lastLength_ = length;
    if (kept_) {
      ++misses_;
      kept_ = false;
    }
    noting_ = asLong && (misses_ < kMissesBeforeRest || lineNumber % kRestLines == 0);
    if (noting_) made_.clear();
  }
  bool Noting() const { return noting_; }
  /// A line is kept, for the next line to be of its shape.
  bool Kept() const { return kept_; }
  /// The line being noted did more than reference names: it is not kept.
  void Stop() { noting_ = false; }
  void Note(int32_t entry, size_t start, size_t end, FileRef* ref) {
    made_.push_back(Made{entry, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), false, RefMark::Used, ref});
  }
  /// Keeps the line noted, the `length` bytes at `text`, with the final marks of its
  /// references.
  void Keep(const char* text, size_t length);
  /// Forgets the line kept.
  void Drop() {
    kept_ = false;
    noting_ = false;
  }
  /// Whether the `length` bytes at `text`, with kStep bytes readable behind them, are of
  /// the shape of the line kept: its bytes but the digits of its numbers, which are still
  /// such digits.
  bool SameShape(const char* text, size_t length) const;
  /// The references of the line kept, to be made again for the line of its shape at
  /// `text`, which becomes the line kept; `lookUp(start, length)` finds a number's entry.
  template <class LookUp, class Make>
  void Replay(const char* text, LookUp&& lookUp, Make&& make) {
    for (Made& made : made_) {
      if (made.number) made.entry = lookUp(made.start, made.length);
      make(made.entry, made.mark);
    }
    text_.assign(text, text_.size());
    misses_ = 0;
  }

 private:
  static constexpr int32_t kMissesBeforeRest = 4;
  static constexpr int32_t kRestLines = 8;
  /// The bytes compared a step; as many stand readable behind a line.
  static constexpr size_t kStep = 16;

  bool noting_ = false;
  bool kept_ = false;
  size_t lastLength_ = 0;
  int32_t misses_ = 0;
  std::vector<Made> made_;
  std::string text_;
  // For each byte of text_ (and a step behind), 0xFF where a line of the shape has the
  // same byte, else 0; and 0xFF where it has a decimal digit, and a hex digit.
  std::string mask_;
  std::string decimal_;
  std::string hex_;
};

}  // namespace vinta
