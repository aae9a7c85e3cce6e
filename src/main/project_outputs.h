#pragma once
// A project's outputs by FORMAT, made once its sources are read and resolved across units.

#include "main/project_run.h"

namespace vinta {

/// LISTING: the project index beside the listings. HTML: each source's page, by a second
/// run of it with the form. JSON: project.jsonl. TAGS: one tags file.
void WriteProjectOutputs(ProjectRun& project);

/// The second run of source `i` with `form`, its output at its outputs' name with
/// `extension`; `attach` is told the run before it reads.
SourceRunPlan FormPass(const ProjectRun& project, size_t i, OutputForm form, const char* extension,
                       std::function<void(Run&)> attach = {});

}  // namespace vinta
