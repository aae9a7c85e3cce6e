#pragma once
// Buffered writing of a text file: texts, characters and numbers right-aligned in a field,
// every line ended by a carriage return and a line feed. A refused write is a file error.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/number_field.h"

namespace vinta {

class TextWriter {
 public:
  // Larger writes interrupt the work less often: each brings the kernel's copying through
  // the caches the run is using.
  static constexpr int kBlockSize = 1 << 18;
  // The text goes out in whole blocks, each ending at a multiple of kBlockSize in the
  // file, which the kernel then caches in pages as large as a block (bench case
  // listing-blocks-256k). What stands behind the block when it goes out, pieces of up to
  // kCarryRoom bytes, is carried to the front of the buffer.
  static constexpr int kCarryRoom = 1 << 13;
  static constexpr int kBufferSize = kBlockSize + kCarryRoom;

  TextWriter(OutputChannel& channel, std::string name);
  ~TextWriter();
  const std::string& Name() const { return name_; }

  void Write(std::string_view text) {
    if (text.size() > static_cast<size_t>(kBufferSize)) return WriteThrough(text);
    if (text.size() > static_cast<size_t>(kBufferSize - used_)) MakeRoom(static_cast<int>(text.size()));
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += static_cast<int>(text.size());
  }
  void Put(char c) {
    if (used_ == kBufferSize) MakeRoom(1);
    buffer_[used_++] = c;
  }
  /// Writes the text that `field` shows and the character `after`, buffered exactly as
  /// Write and Put would, through one test of the room.
  void Write(const NumberField& field, char after) {
    if (field.length <= 8 && used_ <= kBufferSize - 9) {
      char* place = buffer_.get() + used_;
      std::memcpy(place, field.text.data() + NumberField::kEnd - field.length, 8);
      place[field.length] = after;
      used_ += field.length + 1;
      return;
    }
    Write(field.Shown());
    Put(after);
  }
  /// Writes the number that `head` shows, `separator` and `rest` and ends the line, buffered
  /// exactly as Write, Put, Write and EndLine one after the other would be, but through one
  /// test of the room.
  void WriteLine(const NumberField& head, char separator, std::string_view rest) {
    size_t size = static_cast<size_t>(head.length) + 1 + rest.size() + 2;
    if (head.length > 8 || size + 8 > static_cast<size_t>(kBufferSize - used_)) {
      return WriteLineInPieces(head.Shown(), separator, rest);
    }
    char* place = buffer_.get() + used_;
    std::memcpy(place, head.text.data() + NumberField::kEnd - head.length, 8);
    place += head.length;
    *place++ = separator;
    std::memcpy(place, rest.data(), rest.size());
    place += rest.size();
    place[0] = '\r';
    place[1] = '\n';
    used_ += static_cast<int>(size);
  }
  /// Room for `count` bytes, at most kBufferSize, to be written at the place returned and
  /// handed back to Commit: a run of writes without a test of the room each.
  char* Room(int count) {
    if (count > kBufferSize - used_) MakeRoom(count);
    return buffer_.get() + used_;
  }
  /// Takes what was written from Room's place up to `end`.
  void Commit(const char* end) { used_ = static_cast<int>(end - buffer_.get()); }
  void Blanks(int count) {
    // A few blanks, as before the references of an index line, with one store of sixteen,
    // not memset's call (bench case short-blanks).
    if (count >= 0 && count <= kShortBlanks && used_ <= kBufferSize - kShortBlanks) {
      std::memcpy(buffer_.get() + used_, kBlankRow, kShortBlanks);
      used_ += count;
      return;
    }
    LongBlanks(count);
  }
  /// `value` in decimal, right-aligned in `width`; a wider number widens the field.
  void WriteRight(int64_t value, int width);
  void EndLine() {
    if (used_ > kBufferSize - 2) MakeRoom(2);
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
  }
  /// Writes out everything buffered; a failure is "Runtime error 101".
  void Drain();

 private:
  /// Numbers below 10^8 in fields up to this wide are written straight into the buffer.
  static constexpr int kNarrowField = 8;
  static constexpr int kShortBlanks = 16;
  static constexpr char kBlankRow[kShortBlanks + 1] = "                ";
  void LongBlanks(int count);
  /// Makes room for `count` bytes, at most kBufferSize: writes out the text up to the end
  /// of the block it stands in when that leaves the room, else all of it.
  void MakeRoom(int count);
  /// Writes out the first `count` bytes of the buffer.
  void WriteOut(int count);
  void WriteThrough(std::string_view text);
  void WriteLineInPieces(std::string_view head, char separator, std::string_view rest);
  /// Writes `value`, below 10^8, right-aligned in `width` (at most kNarrowField) at
  /// `field`, where kNarrowField bytes may be written; returns the width it took.
  static int PutNarrow(char* field, uint32_t value, int width);

  OutputChannel* channel_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  int used_ = 0;
  int64_t written_ = 0;
};

}  // namespace vinta
