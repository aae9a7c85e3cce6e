#pragma once
// The text of a form as it is put together: bytes at the end of a buffer that grows. Room
// for a piece is made without filling it first, so that a short piece costs a copy and no
// more: std::string's resize writes every byte it adds, which was a tenth of an HTML run.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/number_field.h"

namespace vinta {

/// Copies `count` bytes from `from` to `to`: a short piece with a few moves of its own, as a
/// call of memcpy would cost more than the copy (most pieces of the forms are below 16
/// bytes), a longer one with memcpy.
inline void CopyPiece(char* to, const char* from, size_t count) {
  if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 8) {
    // Two words that overlap in the middle when the piece is shorter than 16.
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

/// How far CopyBlocks may read and write beyond the end of a piece.
inline constexpr size_t kBlockSlack = 48;

/// Copies `count` bytes in blocks of kBlockSlack, a few moves each: up to kBlockSlack bytes
/// behind the piece are read and written too, so `from` must be readable and `to` writable
/// that far (FormText::Room and SlotTexts leave the room). The fields of a ref record's
/// line (28 to 37 bytes) and its opening (37 to 48 bytes for names of up to 12 characters)
/// go in one block each, with no test of their length (bench case ref-copy-blocks).
inline void CopyBlocks(char* to, const char* from, size_t count) {
  std::memcpy(to, from, kBlockSlack);
  for (size_t k = kBlockSlack; k < count; k += kBlockSlack) std::memcpy(to + k, from + k, kBlockSlack);
}

/// The most digits of a number of the forms (an int32_t).
inline constexpr size_t kMostDigits = 10;

/// Writes `value` in decimal at `to` and returns the end; room for kMostDigits is needed.
/// Numbers below 100, most columns, go without std::to_chars (bench case short-decimals).
/// Larger ones are left to it: two digits a step from a table cost more (bench
/// case decimal-pairs-html).
inline char* PutDecimal(char* to, uint32_t value) {
  if (value < 10) {
    *to = static_cast<char>('0' + value);
    return to + 1;
  }
  if (value < 100) {
    std::memcpy(to, kDigitPairs.data() + 2 * value, 2);
    return to + 2;
  }
  return std::to_chars(to, to + kMostDigits, value).ptr;
}
/// The digits of a 64-bit number, a line number being one.
inline constexpr size_t kMostWideDigits = 20;
/// PutDecimal for a 64-bit number; room for kMostWideDigits is needed.
inline char* PutDecimal(char* to, uint64_t value) {
  if (value <= UINT32_MAX) return PutDecimal(to, static_cast<uint32_t>(value));
  return std::to_chars(to, to + kMostWideDigits, value).ptr;
}

class FormText {
 public:
  FormText() = default;

  /// Room for `count` more bytes at the end; Advance takes what was written into it.
  char* Room(size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    return data_.get() + size_;
  }
  void Advance(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }

  void append(std::string_view piece) {
    char* place = Room(piece.size());
    CopyPiece(place, piece.data(), piece.size());
    size_ += piece.size();
  }
  void append(const char* bytes, size_t count) { append(std::string_view(bytes, count)); }
  void push_back(char c) {
    *Room(1) = c;
    ++size_;
  }
  /// Appends `pieces` one behind the other through one test of the room.
  // Inlined at every call, where the sizes of most pieces are known: left to the compiler,
  // a call was kept or not as the size of its caller changed.
  [[gnu::always_inline]] void Pieces(std::initializer_list<std::string_view> pieces) {
    size_t count = 0;
    for (std::string_view piece : pieces) count += piece.size();
    char* place = Room(count);
    for (std::string_view piece : pieces) {
      CopyPiece(place, piece.data(), piece.size());
      place += piece.size();
    }
    size_ += count;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_.get(); }
  std::string_view View() const { return {data_.get(), size_}; }
  /// Drops the first `count` bytes.
  void DropFront(size_t count) {
    if (count < size_) std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ = count < size_ ? size_ - count : 0;
  }
  /// Drops everything from `size` on.
  void Truncate(size_t size) { size_ = size < size_ ? size : size_; }
  void clear() { size_ = 0; }

 private:
  void Grow(size_t needed) {
    size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_;
    while (capacity < needed) capacity *= 2;
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (size_ != 0) std::memcpy(larger.get(), data_.get(), size_);
    data_ = std::move(larger);
    capacity_ = capacity;
  }

  static constexpr size_t kFirstCapacity = size_t{1} << 12;
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace vinta
