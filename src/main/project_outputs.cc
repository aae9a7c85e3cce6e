#include "main/project_outputs.h"

#include <memory>
#include <string>

#include "main/main_program.h"
#include "main/parallel_reading.h"
#include "platform/exit.h"
#include "platform/scratch_file.h"
#include "platform/shown_name.h"
#include "report/project_index.h"

namespace vinta {

namespace {

constexpr char kPageExtension[] = ".html";
constexpr char kIndexName[] = "index.vnl";
constexpr char kRecordsName[] = "project.jsonl";
/// How many sources' records may wait, each in a scratch file, for those before them, for
/// each thread.
constexpr size_t kRecordsWaitingPerJob = 4;
/// How many pieces of the project index may wait, made, for those before them, for each
/// thread.
constexpr size_t kIndexPiecesWaitingPerJob = 2;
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
  auto inOrder = [&](size_t count, const std::function<void(size_t)>& work, const std::function<void(size_t)>& deliver) {
    ForEachInOrder(count, project.jobs, kIndexPiecesWaitingPerJob * static_cast<size_t>(project.jobs), work, deliver);
  };
  WriteProjectIndex(project.facts, run, inOrder);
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
      return;
  }
}

}  // namespace vinta
