#pragma once
// The project index, paged as a listing's index: every name a source of the project
// declares, in the index's order; under it each declaration as "path:line kind" and the
// uses that resolve to it across the project, grouped by the source they stand in, each as
// "path:line" and its mark.

#include "facts/project_facts.h"
#include "run/run.h"

namespace vinta {

/// Writes the index of `facts` to the run's listing with the run's page header, page
/// length and columns; the run's title heads each page. A project without declarations
/// gets one page header alone.
void WriteProjectIndex(const ProjectFacts& facts, Run& run);

}  // namespace vinta
