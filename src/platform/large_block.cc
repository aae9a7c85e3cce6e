#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace vinta {

LargeBlock::LargeBlock() {
  // Twice the size is mapped and trimmed to the aligned block inside it: only a block on
  // a huge page's boundary can be one.
  size_t span = 2 * kBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + kBytes - 1) & ~(uintptr_t{kBytes} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  size_t tail = start + span - (aligned + kBytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kBytes), tail);
  data_ = reinterpret_cast<void*>(aligned);
  // A refusal only costs speed.
  madvise(data_, kBytes, MADV_HUGEPAGE);
}

LargeBlock::~LargeBlock() {
  if (data_ != nullptr) munmap(data_, kBytes);
}

}  // namespace vinta
