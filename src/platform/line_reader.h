#pragma once
// Reading a text file by lines. A line ends at a line feed, at a carriage return, or at a
// carriage return directly followed by a line feed; character 26 or the physical end of the
// data ends the file. A line longer than the caller's capacity is cut and its rest skipped.

#include <memory>
#include <string>

#include "platform/channel.h"

namespace vinta {

class LineReader {
 public:
  LineReader(std::unique_ptr<ByteSource> source, std::string name);

  /// True once nothing is left to read: the next line would be beyond the end of the file.
  bool AtEnd() {
    if (position_ < filled_) return buffer_[position_] == kEndOfFileMark;
    return !Fill() || buffer_[position_] == kEndOfFileMark;
  }
  /// Copies the next line, at most `capacity` characters, into `line`; returns how many were
  /// taken. The rest of a longer line and its line end are consumed. `hasControl`, when
  /// given, tells whether a character below 32 may stand among those taken. What stands in
  /// `line` behind the characters taken, up to `capacity`, may be overwritten.
  int ReadLine(char* line, int capacity, bool* hasControl = nullptr);
  /// Reads the next line into `line`, at most `capacity` characters of it; the rest of a
  /// longer line and its line end are consumed, and true is returned. `hasControl` as for
  /// ReadLine.
  bool ReadWholeLine(std::string& line, bool* hasControl, size_t capacity);
  const std::string& name() const { return name_; }

 private:
  static constexpr char kEndOfFileMark = 26;
  static constexpr size_t kBufferSize = 1 << 16;

  /// Refills the buffer when it is used up; false at the physical end.
  bool Fill();
  /// ReadLine for a line that ends in the buffer within `capacity`, with no other
  /// character below 32; -1, with nothing consumed, for any other.
  int TakeBufferedLine(char* line, int capacity);
  /// ReadLine for any line, across refills of the buffer.
  int ReadLineInPieces(char* line, int capacity, bool* hasControl);
  /// Steps over the line end at the reading position: a carriage return and the line feed
  /// directly behind it are one.
  void PassLineEnd();

  std::unique_ptr<ByteSource> source_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool physicalEnd_ = false;
};

}  // namespace vinta
