#pragma once
// The project index, paged as a listing's index: every name a source of the project
// declares, in the index's order; under it each declaration as "path:line kind" and the
// uses that resolve to it across the project, grouped by the source they stand in, each as
// "path:line" and its mark.

#include <cstddef>
#include <functional>

#include "facts/project_facts.h"
#include "run/run.h"

namespace vinta {

/// Calls `work(i)` for every i below `count`, on whatever threads it has, and `deliver(i)`
/// on the calling thread for each i in turn once its work has ended.
using OrderedWork = std::function<void(size_t count, const std::function<void(size_t)>& work,
                                       const std::function<void(size_t)>& deliver)>;

/// Writes the index of `facts` to the run's listing with the run's page header, page
/// length and columns; the run's title heads each page. A project without declarations
/// gets one page header alone. The entries' text is made in pieces by `inOrder`'s work
/// and written as it delivers them; without it, all on the calling thread. The bytes are
/// the same either way.
void WriteProjectIndex(const ProjectFacts& facts, Run& run, const OrderedWork& inOrder = {});

}  // namespace vinta
