#pragma once
// Work on many threads: each item once, on whichever thread is free; what each gives may be
// taken in the items' order.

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

/// Calls `work(i)` for every i below `count` on `threads` threads, and `deliver(i)` on the
/// calling thread for each i in turn once its work has ended; no work begins `window` or
/// more items ahead of the last delivered, so what waits to be delivered stays bounded.
/// An exception of `work` is thrown here once every thread has ended.
void ForEachInOrder(size_t count, int threads, size_t window, const std::function<void(size_t)>& work,
                    const std::function<void(size_t)>& deliver);

}  // namespace vinta
