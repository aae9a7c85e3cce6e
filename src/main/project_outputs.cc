#include "main/project_outputs.h"

#include <memory>
#include <string>

#include "main/main_program.h"
#include "platform/shown_name.h"
#include "report/project_index.h"

namespace vinta {

namespace {

constexpr char kPageExtension[] = ".html";
constexpr char kIndexName[] = "index.vnl";

/// The project index, index.vnl, written by a run of its own, whose page counter goes
/// nowhere. It heads its pages with TITLE, else the project's name.
void WriteIndexListing(ProjectRun& project) {
  QuietMachine quiet(project.machine);
  Run run(quiet.services());
  ResetRunState(run);
  const CommandLine& line = project.line;
  run.settings = line.settings;
  run.state.linesOnPage = run.settings.pageLength;
  const CaseTables& tables = project.machine.tables;
  std::string title = line.title.isSet ? line.title.value : ShownName(tables.UpperString(project.sources.name));
  run.settings.title = title.substr(0, kTitleWidth);
  FileSystem& files = run.sys.files;
  std::string path = project.outputDirectory + "/" + kIndexName;
  FoundFile index = files.Find(tables.UpperString(path), path);
  run.listingTarget = files.CreateListing(index);
  run.listing = std::make_unique<TextWriter>(*run.listingTarget, index.path);
  WriteProjectIndex(project.facts, run);
  run.listing->Drain();
  run.listingTarget->Commit();
}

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
      WriteIndexListing(project);
      return;
    case OutputForm::Json:
    case OutputForm::Tags:
      return;
  }
}

}  // namespace vinta
