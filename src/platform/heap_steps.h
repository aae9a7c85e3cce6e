#pragma once
// How the C library's heap grows while many threads allocate at once.

namespace vinta {

/// Makes each heap grow in large steps: a project's readers allocate on many threads, and
/// every small step of a thread's heap holds up the page faults of all the others (bench:
/// the Free Pascal tree as one project, 3.3 s to 2.75 s). Only what is touched takes memory.
void GrowHeapInLargeSteps();

}  // namespace vinta
