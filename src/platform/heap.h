#pragma once
// The heap as the tool sees it: a fixed budget, large enough that no real source meets it,
// less what the tool has taken, counted at the real sizes of its nodes.

#include <cstdint>

namespace vinta {

class HeapBudget {
 public:
  static constexpr int64_t kDefaultBudget = int64_t{4} << 30;

  explicit HeapBudget(int64_t budget = kDefaultBudget) : budget_(budget) {}
  int64_t TotalFree() const { return budget_ - taken_; }
  /// Nothing here fragments, so the largest free block is all that is free.
  int64_t LargestFreeBlock() const { return TotalFree(); }
  void Take(int64_t bytes) { taken_ += bytes; }
  void Give(int64_t bytes) { taken_ -= bytes; }

 private:
  int64_t budget_;
  int64_t taken_ = 0;
};

}  // namespace vinta
