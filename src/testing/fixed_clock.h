#pragma once
// A clock that always shows one moment.

#include "platform/clock.h"

namespace vinta {

/// A clock that always shows one moment, for tests.
using FixedClock = StoppedClock;

}  // namespace vinta
