#pragma once
// The run's bound on include files. Include files nest, so a few small files can name each
// other into billions of inclusions (33 files of two directives each make 2^31), and one
// include can be an enormous sparse file: past the bound, an include directive is refused
// like a file that is not there.

#include <cstdint>

namespace vinta {

/// Include files opened a run at most.
inline constexpr uint64_t kIncludeFileBound = 100000;
/// Bytes of included text a run at most.
inline constexpr uint64_t kIncludeByteBound = uint64_t{1} << 30;
/// What the Console says, once, when the bound first refuses an include.
inline constexpr char kIncludeBoundMet[] =
    "Warning: include bound met (100000 files or 1 GiB), no more read.";
static_assert(kIncludeFileBound == 100000 && kIncludeByteBound == uint64_t{1} << 30,
              "kIncludeBoundMet names the bound");

class IncludeBound {
 public:
  explicit IncludeBound(uint64_t files = kIncludeFileBound, uint64_t bytes = kIncludeByteBound)
      : filesLeft_(files), bytesLeft_(bytes) {}

  /// Counts an include file of `size` bytes as opened; false, counting nothing, when it
  /// would pass the bound. Once the bound is met no include is taken, however small: the
  /// include files listed do not hang on their sizes.
  bool Take(uint64_t size) {
    met_ = met_ || filesLeft_ == 0 || size > bytesLeft_;
    if (met_) return false;
    --filesLeft_;
    bytesLeft_ -= size;
    return true;
  }
  /// True at the first refusal only, when the Console is still to be told why.
  bool FirstRefusal() {
    bool first = !told_;
    told_ = true;
    return first;
  }

 private:
  uint64_t filesLeft_;
  uint64_t bytesLeft_;
  bool met_ = false;
  bool told_ = false;
};

}  // namespace vinta
