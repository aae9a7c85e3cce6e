#pragma once
// Bytes of a form that wait, oldest first, until the form may write them: in memory up to
// kMemoryBytes, beyond that in a scratch file, so that however much waits (the records
// behind a reference whose mark is still open, the diagnostics of the summary) the memory
// of the run does not grow with it. Places count the bytes appended since the start.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "forms/form_text.h"
#include "platform/file_system.h"

namespace vinta {

class SpillQueue {
 public:
  /// Scratch files come from `files`; a fault of one names `name`, the form's file.
  SpillQueue(FileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}

  void Append(std::string_view bytes) {
    // Most of what waits is taken again within a few records: in memory, in place.
    if (inFile_ == 0 && tailHead_ == tail_.size() && memory_.size() + bytes.size() <= kMemoryBytes) {
      memory_.append(bytes);
      appended_ += bytes.size();
      return;
    }
    AppendBeyond(bytes);
  }
  /// The place behind the last byte appended.
  uint64_t Appended() const { return appended_; }
  /// The place of the first byte not taken yet.
  uint64_t Taken() const { return taken_; }
  bool Empty() const { return taken_ == appended_; }
  /// Moves bytes from Taken() on, up to `end`, to the end of `out`: at least one while any
  /// waits before `end`, at most kMemoryBytes.
  void MoveTo(FormText& out, uint64_t end) {
    uint64_t count = end > taken_ ? end - taken_ : 0;
    if (count <= memory_.size() - head_) {
      out.append(memory_.data() + head_, static_cast<size_t>(count));
      head_ += static_cast<size_t>(count);
      taken_ += count;
      if (head_ == memory_.size()) {
        memory_.clear();
        head_ = 0;
      }
      return;
    }
    MoveBeyond(out, end);
  }

  /// Moves the next `count` bytes, which wait, to the end of `out`.
  void Take(FormText& out, size_t count) {
    for (uint64_t end = taken_ + count; taken_ < end;) MoveTo(out, end);
  }

  static constexpr size_t kMemoryBytes = size_t{1} << 20;

 private:
  static constexpr size_t kTailBytes = size_t{1} << 18;
  void AppendBeyond(std::string_view bytes);
  void MoveBeyond(FormText& out, uint64_t end);
  void WriteTail();
  /// Reads the oldest bytes of the file into memory_, which is used up.
  void Refill();

  FileSystem& files_;
  std::string name_;
  std::unique_ptr<ScratchFile> file_;
  // The oldest bytes waiting, from head_ on; then the file's, then those gathered for the
  // file in tail_.
  FormText memory_;
  std::string tail_;
  size_t tailHead_ = 0;
  size_t head_ = 0;
  uint64_t inFile_ = 0;  // bytes in the file not read yet
  uint64_t appended_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace vinta
