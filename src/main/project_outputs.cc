#include "main/project_outputs.h"

#include <memory>
#include <string>

#include "forms/form_base.h"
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

constexpr char kPageExtension[] = ".html";
constexpr char kIndexName[] = "index.vnl";
constexpr char kRecordsName[] = "project.jsonl";
constexpr char kDatabaseName[] = "vinta.db";
/// How many sources' records may wait, each in a scratch file, for those before them, for
/// each thread.
constexpr size_t kRecordsWaitingPerJob = 4;
/// What the records are copied in.
constexpr size_t kCopyBlock = size_t{1} << 16;

/// A run's output put aside in a scratch file.
class ScratchChannel : public OutputChannel {
 public:
  explicit ScratchChannel(ScratchFile& scratch) : scratch_(&scratch) {}
  bool Write(const char* data, size_t size) override { return scratch_->Append(data, size); }

 private:
  ScratchFile* scratch_;
};

/// Appends what `scratch` holds to `target`; a failure is a file error of `shown`.
void CopyInto(ScratchFile& scratch, OutputChannel& target, const std::string& shown) {
  std::string block(kCopyBlock, '\0');
  for (long got; (got = scratch.Read(block.data(), block.size())) != 0;) {
    if (got < 0) RaiseFileFault(kReadError, shown, kReadErrorReason);
    if (!target.Write(block.data(), static_cast<size_t>(got))) RaiseFileFault(kWriteError, shown, kWriteErrorReason);
  }
}

/// project.jsonl: every source's records, each source run again with the JSON form, in the
/// sources' order whatever order their runs end in.
void WriteRecords(ProjectRun& project) {
  std::unique_ptr<FileSystem> files = project.machine.newFileSystem();
  std::string path = project.outputDirectory + "/" + kRecordsName;
  FoundFile found = files->Find(project.machine.tables.UpperString(path), path);
  std::unique_ptr<ListingTarget> records = files->CreateListing(found);
  size_t total = project.sources.sources.size();
  std::vector<std::unique_ptr<ScratchFile>> waiting(total);
  auto run = [&](size_t i) {
    waiting[i] = project.machine.newFileSystem()->CreateScratch();
    ScratchChannel into(*waiting[i]);
    SourceRunPlan plan = FormPass(project, i, OutputForm::Json, "");
    plan.outputPath.clear();
    plan.into = &into;
    RunProjectSource(project.machine, project.line, plan);
  };
  auto deliver = [&](size_t i) {
    CopyInto(*waiting[i], *records, found.path);
    waiting[i].reset();
  };
  ForEachInOrder(total, project.jobs, kRecordsWaitingPerJob * static_cast<size_t>(project.jobs), run, deliver);
  records->Commit();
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

/// Each source's page, as a single run writes it; the links to other pages come from a
/// decorator of the form's listener that FormPass's `attach` puts in place.
void WritePages(ProjectRun& project) {
  RunSourcesAgain(project, [&](size_t i) { return FormPass(project, i, OutputForm::Html, kPageExtension); });
}

/// vinta.db: the project's facts as an SQLite database, dated as its listings are.
void WriteDatabase(ProjectRun& project) {
  std::unique_ptr<FileSystem> files = project.machine.newFileSystem();
  std::string path = project.outputDirectory + "/" + kDatabaseName;
  std::unique_ptr<Database> database = files->CreateDatabase(files->Find(project.machine.tables.UpperString(path), path));
  StoppedClock moment(project.machine.moment);
  std::string date, time;
  DateStamp(moment, date, time);
  SqliteMeta meta{DialectWord(project.line.settings.dialect), std::string(Trimmed(date)), std::string(Trimmed(time))};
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
      // The tags file is made from the facts alone, by the tags writer of the project.
      return;
    case OutputForm::Sqlite:
      WriteDatabase(project);
      return;
  }
}

}  // namespace vinta
