#pragma once
// A block of memory that the system may back with huge pages: filling a large table of
// small nodes then takes a few page faults instead of one for every 4 KiB.

#include <cstddef>

namespace vinta {

class LargeBlock {
 public:
  /// The size of every block, that of one huge page.
  static constexpr size_t kBytes = size_t{2} << 20;

  /// Maps a fresh block, aligned to its size; std::bad_alloc when there is no room.
  LargeBlock();
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  LargeBlock& operator=(LargeBlock&&) = delete;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  void* data() const { return data_; }

 private:
  void* data_;
};

}  // namespace vinta
