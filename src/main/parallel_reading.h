#pragma once
// Work on many threads: each item once, on whichever thread is free.

#include <cstddef>
#include <functional>

namespace vinta {

/// At most this many threads read a project's sources, whatever the machine or -JOBS says.
inline constexpr int kMostJobs = 64;

/// The threads for `asked` (-JOBS; 0 or less: one a core of the machine), from 1 to
/// kMostJobs.
int JobsFor(int asked);

/// Calls `work(i)` for every i below `count`, on `threads` threads; `progress(done)` is called
/// on the calling thread at most every tenth of a second while they work, and at the end. An
/// exception of `work` is thrown here once every thread has ended.
void ForEachInParallel(size_t count, int threads, const std::function<void(size_t)>& work,
                       const std::function<void(size_t)>& progress);

}  // namespace vinta
