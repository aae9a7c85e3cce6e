#pragma once
// A clock that always shows one moment.

#include "platform/clock.h"

namespace vinta {

/// A clock that always shows one moment, for tests.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime moment) : moment_(moment) {}
  DateTime Now() override { return moment_; }

 private:
  DateTime moment_;
};

}  // namespace vinta
