#pragma once
// The scanner's record of the source line it scanned last, from which a line that repeats
// it is replayed.

#include <array>
#include <cstdint>

#include "run/line_text.h"

namespace vinta {

/// What the scan of the last source line read from its start did, when all it did was
/// record references to identifiers, none of them held, and change the bracket depth: a
/// line of the same text met in the same state does the same, and is replayed from this.
/// Tables of numbers and records repeat their lines (bench cases line-replay,
/// line-replay-ja, line-replay-ucadata, line-replay-cp936; the test of each line,
/// line-replay-compiler).
///
/// A line that differs from it only in its numbers, each as long as before, is of the same
/// shape and does the same with other numbers: its numbers are looked up, its other names
/// recorded from their slots. A number begins with a digit or a "$" and cannot be a
/// reserved word, so no other number changes what the line does (bench cases shape-replay,
/// shape-replay-ucadata, shape-replay-ko).
struct LineMemo {
  // A name and the character behind it take two places of the line at least.
  static constexpr int kMostReferences = kLineCapacity / 2;
  static constexpr int32_t kShortestLine = 32;
  // After this many lines in a row that did not repeat the shape of the line before, a
  // line is recorded only when its number is a multiple of kRestLines: lists of numbers of
  // changing lengths seldom repeat one (bench case shape-rest).
  static constexpr int32_t kMissesBeforeRest = 4;
  static constexpr int32_t kRestLines = 8;
  // The comparison of a line with `text` goes a word at a time.
  static constexpr int32_t kWord = 8;
  /// The part of a number that may change in a line of the same shape: behind its "$", or
  /// from its first digit.
  struct Number {
    int32_t name;   // its place among the names of the line
    int32_t first;  // in `text`
    int32_t end;
    bool dollar;
  };
  bool recording = false;  // the line being scanned may yet be replayed
  bool usable = false;     // what follows stands for the line `text`
  int64_t lastLine = 0;    // the source line whose scan was begun last
  int32_t lastLength = 0;  // and its length
  int32_t misses = 0;      // lines in a row recorded for nothing
  int32_t length = 0;
  std::array<unsigned char, kLineCapacity + kWord> text{};
  int32_t bracketsBefore = 0;
  int32_t bracketsAfter = 0;
  int32_t beginDepth = 0;
  int32_t count = 0;
  std::array<int32_t, kMostReferences> slots{};
  std::array<int32_t, kMostReferences> starts{};  // in the held line
  std::array<int32_t, kMostReferences> lengths{};
  int32_t numberCount = 0;
  std::array<Number, kMostReferences> numbers{};
  // Of `text`, the bytes that a line of the same shape keeps: all but the changing parts
  // of its numbers, none behind its end.
  std::array<unsigned char, kLineCapacity + kWord> kept{};
};

}  // namespace vinta
