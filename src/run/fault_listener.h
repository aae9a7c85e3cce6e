#pragma once
// Where the faults that the Console reports are told once more, each with the place in the
// file as it is stored, for editors and build tools that jump to it.

#include <cstdint>
#include <string_view>

namespace vinta {

/// The place of a fault: the file as it was opened, its own line, and the byte of that line
/// as stored where the token that drew the fault begins, from 1 (a tab counts one).
struct FaultPlace {
  std::string_view path;
  int64_t line = 0;
  int64_t column = 1;
};

class FaultListener {
 public:
  virtual ~FaultListener() = default;
  /// The Console reported `text` about `place`.
  virtual void OnFault(const FaultPlace& place, std::string_view text) = 0;
  /// True once any fault was told.
  virtual bool AnyWritten() const = 0;
};

}  // namespace vinta
