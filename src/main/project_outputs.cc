#include "main/project_outputs.h"

namespace vinta {

namespace {

constexpr char kPageExtension[] = ".html";

/// Each source's page, as a single run writes it.
void WritePages(ProjectRun& project) {
  RunSourcesAgain(project, [&](size_t i) { return FormPass(project, i, OutputForm::Html, kPageExtension); });
}

}  // namespace

SourceRunPlan FormPass(const ProjectRun& project, size_t i, OutputForm form, const char* extension,
                       std::function<void(Run&)> attach) {
  const ProjectSource& source = project.sources.sources[i];
  return SourceRunPlan{source.opened, OutputPath(project, source.outputStem, extension), form, std::move(attach)};
}

void WriteProjectOutputs(ProjectRun& project) {
  switch (project.line.settings.form) {
    case OutputForm::Html:
      WritePages(project);
      return;
    case OutputForm::Listing:
    case OutputForm::Json:
    case OutputForm::Tags:
      return;
  }
}

}  // namespace vinta
