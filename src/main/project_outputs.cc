#include "main/project_outputs.h"

#include <memory>
#include <string>

#include "forms/cross_targets.h"
#include "forms/form_base.h"
#include "forms/html_site_index.h"
#include "forms/project_json.h"
#include "forms/project_tags.h"
#include "forms/site_paths.h"
#include "forms/sqlite_form.h"
#include "main/main_program.h"
#include "main/parallel_reading.h"
#include "main/set_up.h"
#include "platform/exit.h"
#include "platform/scratch_file.h"
#include "platform/shown_name.h"
#include "platform/sqlite_database.h"
#include "report/project_index.h"
#include "source/page_header.h"

namespace vinta {

namespace {

constexpr char kIndexName[] = "index.vnl";
constexpr char kRecordsName[] = "project.jsonl";
constexpr char kDatabaseName[] = "vinta.db";
/// How many sources' records may wait, each in a scratch file, for those before them, for
/// each thread.
constexpr size_t kRecordsWaitingPerJob = 4;
/// How many pieces of the project index may wait, made, for those before them, for each
/// thread.
constexpr size_t kIndexPiecesWaitingPerJob = 2;

/// A run's output put aside in a scratch file.
class ScratchChannel : public OutputChannel {
 public:
  explicit ScratchChannel(ScratchFile& scratch) : scratch_(&scratch) {}
  bool Write(const char* data, size_t size) override { return scratch_->Append(data, size); }

 private:
  ScratchFile* scratch_;
};

/// A file of the project's own in its output directory, `name` there, created to be
/// replaced atomically as a listing is.
struct ProjectFile {
  ProjectFile(const ProjectRun& project, std::string_view name)
      : files(project.machine.newFileSystem()),
        found(files->Find(project.machine.tables.UpperString(project.outputDirectory + "/" + std::string(name)),
                          project.outputDirectory + "/" + std::string(name))),
        target(files->CreateListing(found)) {}
  std::unique_ptr<FileSystem> files;
  FoundFile found;
  std::unique_ptr<ListingTarget> target;
};

/// The project's date and time, as every source's page and records give them.
void ProjectMoment(const ProjectRun& project, std::string& date, std::string& time) {
  StoppedClock moment(project.machine.moment);
  DateStamp(moment, date, time);
  date = std::string(Trimmed(date));
  time = std::string(Trimmed(time));
}

/// The second run of source `i` for its page or records: told its place in the project,
/// its uses resolved in other sources told to the form with their targets.
SourceRunPlan CrossingPass(const ProjectRun& project, size_t i, OutputForm form, const char* extension) {
  // The decorator outlives the run, which the plan's `attach` outlives.
  auto cross = std::make_shared<std::unique_ptr<CrossTargets>>();
  auto attach = [&facts = project.facts, i, cross](Run& run) {
    if (run.nameFactsListener == nullptr) return;
    *cross = std::make_unique<CrossTargets>(facts, static_cast<int32_t>(i), *run.nameFactsListener);
    run.nameFactsListener = cross->get();
  };
  SourceRunPlan plan = FormPass(project, i, form, extension, attach);
  plan.projectPath = project.facts.sources[i].path;
  plan.projectPage = project.facts.sources[i].outputStem;
  return plan;
}

/// project.jsonl: the project's header, every source's records, each source run again with
/// the JSON form, in the sources' order whatever order their runs end in, then the
/// project's declarations with their uses.
void WriteRecords(ProjectRun& project) {
  ProjectFile records(project, kRecordsName);
  ProjectJsonHead head{DialectName(project.line.settings.dialect), {}, {}};
  ProjectMoment(project, head.date, head.time);
  ProjectJson json(project.facts, head, *records.target, records.found.path);
  json.Begin();
  size_t total = project.sources.sources.size();
  std::vector<std::unique_ptr<ScratchFile>> waiting(total);
  auto run = [&](size_t i) {
    waiting[i] = project.machine.newFileSystem()->CreateScratch();
    ScratchChannel into(*waiting[i]);
    SourceRunPlan plan = CrossingPass(project, i, OutputForm::Json, "");
    plan.outputPath.clear();
    plan.into = &into;
    RunProjectSource(project.machine, project.line, plan);
  };
  auto deliver = [&](size_t i) {
    json.AppendPart(*waiting[i]);
    waiting[i].reset();
  };
  ForEachInOrder(total, project.jobs, kRecordsWaitingPerJob * static_cast<size_t>(project.jobs), run, deliver);
  json.End();
  records.target->Commit();
}

/// The project's name, as the index heads its pages: TITLE, else the source directory's.
std::string ProjectTitle(const ProjectRun& project) {
  const CommandLine& line = project.line;
  return line.title.isSet ? line.title.value : ShownName(project.machine.tables.UpperString(project.sources.name));
}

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
  run.settings.title = ProjectTitle(project).substr(0, kTitleWidth);
  FileSystem& files = run.sys.files;
  std::string path = project.outputDirectory + "/" + kIndexName;
  FoundFile index = files.Find(tables.UpperString(path), path);
  run.listingTarget = files.CreateListing(index);
  run.listing = std::make_unique<TextWriter>(*run.listingTarget, index.path);
  auto inOrder = [&](size_t count, const std::function<void(size_t)>& work, const std::function<void(size_t)>& deliver) {
    ForEachInOrder(count, project.jobs, kIndexPiecesWaitingPerJob * static_cast<size_t>(project.jobs), work, deliver);
  };
  WriteProjectIndex(project.facts, run, inOrder);
  run.listing->Drain();
  run.listingTarget->Commit();
}

/// Each source's page, as a single run writes it with links to the other pages; the sheet
/// they share and index.html.
void WritePages(ProjectRun& project) {
  RunSourcesAgain(project, [&](size_t i) { return CrossingPass(project, i, OutputForm::Html, kPageExtension.data()); });
  ProjectFile style(project, kSiteStyleName);
  WriteSiteStyle(project.line.settings.pageLength, *style.target, style.found.path);
  style.target->Commit();
  ProjectFile index(project, kSiteIndexName);
  SiteHead head{ProjectTitle(project), DialectName(project.line.settings.dialect), {}, {}};
  ProjectMoment(project, head.date, head.time);
  WriteSiteIndex(project.facts, head, *index.target, index.found.path);
  index.target->Commit();
}

/// The project's tags file, from the facts alone, its paths from the output directory.
void WriteTags(ProjectRun& project) {
  ProjectFile tags(project, kProjectTagsName);
  QuietMachine quiet(project.machine);
  TagsPlace place{project.outputDirectory + "/", tags.files->WorkingDirectory()};
  WriteProjectTags(project.facts, project.sources.root, place, quiet.services().heap, *tags.target, tags.found.path);
  tags.target->Commit();
}

/// vinta.db: the project's facts as an SQLite database, dated as its listings are.
void WriteDatabase(ProjectRun& project) {
  std::unique_ptr<FileSystem> files = project.machine.newFileSystem();
  std::string path = project.outputDirectory + "/" + kDatabaseName;
  std::unique_ptr<Database> database = files->CreateDatabase(files->Find(project.machine.tables.UpperString(path), path));
  StoppedClock moment(project.machine.moment);
  std::string date, time;
  DateStamp(moment, date, time);
  SqliteMeta meta{DialectName(project.line.settings.dialect), std::string(Trimmed(date)), std::string(Trimmed(time))};
  WriteSqlite(project.facts, meta, *database);
  database->Commit();
}

}  // namespace

SourceRunPlan FormPass(const ProjectRun& project, size_t i, OutputForm form, const char* extension,
                       std::function<void(Run&)> attach) {
  const ProjectSource& source = project.sources.sources[i];
  return SourceRunPlan{source.opened, OutputPath(project, source.outputStem, extension), form, std::move(attach), {}};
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
      WriteRecords(project);
      return;
    case OutputForm::Tags:
      WriteTags(project);
      return;
    case OutputForm::Sqlite:
      WriteDatabase(project);
      return;
  }
}

}  // namespace vinta
