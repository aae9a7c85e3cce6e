#pragma once
// A project run: the sources of a directory or a list, read in parallel, each a single run
// of its own, then resolved across units and written by FORMAT.

#include <cstddef>
#include <functional>

#include "facts/project_facts.h"
#include "main/project_sources.h"
#include "main/set_up.h"
#include "main/source_run.h"
#include "run/run.h"

namespace vinta {

/// What the outputs of a project are made from.
struct ProjectRun {
  const CommandLine& line;
  ProjectMachine machine;
  ProjectSources sources;
  /// The output directory as it stands on disk.
  std::string outputDirectory;
  /// The current directory, where relative paths lead from; empty when it cannot be told.
  std::string workingDirectory;
  int jobs = 1;
  ProjectFacts facts;
  /// The exit code of each source's run that stopped, 0 for one that ended; by source.
  std::vector<int> stopCodes = {};
};

/// The project of `line`, whose source is a directory or a list; `run` is the run of the
/// command line, on the Console. The result is the exit code: that of the first source
/// whose run stopped, else that of faults written under MESSAGES:GNU, else 0.
int RunProject(Run& run, const CommandLine& line);

/// The path of an output named `stem` with `extension` in the project's output directory.
std::string OutputPath(const ProjectRun& project, const std::string& stem, const char* extension);

/// Runs every source of `project` again, in parallel as the reading did, by `plan(i)` for
/// source i: the pass of a form that writes each source's page or records.
void RunSourcesAgain(const ProjectRun& project, const std::function<SourceRunPlan(size_t)>& plan);

}  // namespace vinta
