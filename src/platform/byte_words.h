#pragma once
// Tests on the eight bytes of a 64-bit word at once. Each test leaves its answer for a
// byte in that byte's high bit, which no carry or borrow of another byte reaches.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vinta {

inline constexpr uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x80 * kEachByte;

/// For bytes below 128: the high bit is set in each byte that is `least` or more (least
/// from 1 to 128); the other bits are of no meaning.
constexpr uint64_t BytesAtLeast(uint64_t low7, unsigned least) { return low7 + (0x80 - least) * kEachByte; }

/// The offset in memory of the byte whose high bit is the first one set in `flags`.
inline size_t FirstFlagged(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(flags) / 8);
  } else {
    return static_cast<size_t>(std::countl_zero(flags) / 8);
  }
}

}  // namespace vinta
