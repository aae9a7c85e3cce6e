#include "main/project_run.h"

#include <memory>
#include <string>

#include "main/fault_collector.h"
#include "main/output_directory.h"
#include "main/parallel_reading.h"
#include "main/project_outputs.h"
#include "main/project_console.h"
#include "platform/cleanup.h"
#include "platform/exit.h"
#include "source/page_header.h"

namespace vinta {

namespace {

static_assert(kMostJobs <= kTemporarySlots, "every reader's temporary listing must be known to the cleanup");

constexpr char kListingExtension[] = ".vnl";
/// What a list of sources is read in.
constexpr size_t kListBlock = size_t{1} << 16;
constexpr char kOutputsNeedDirectory[] = "a project's outputs need a directory";

std::string ReadWhole(ByteSource& source, const std::string& name) {
  std::string text;
  std::string block(kListBlock, '\0');
  for (long got; (got = source.Read(block.data(), block.size())) != 0;) {
    if (got < 0) RaiseFileFault(kReadError, name, kReadErrorReason);
    text.append(block.data(), static_cast<size_t>(got));
  }
  return text;
}

ProjectSources FindSources(Run& run, const CommandLine& line) {
  if (line.source == SourceKind::kDirectory) {
    return SourcesBelow(run.sys.files, run.sys.tables, line.input.typed);
  }
  std::string typed = line.input.typed.substr(1);
  std::unique_ptr<ByteSource> list = run.sys.files.OpenForReading(run.sys.files.Find(run.sys.tables.UpperString(typed), typed), typed);
  return SourcesOfList(run.sys.tables, ReadWhole(*list, typed), typed);
}

/// The first pass: every source read, its listing written when FORMAT is LISTING.
void ReadSources(ProjectRun& project, Console& console) {
  size_t total = project.sources.sources.size();
  project.facts.sources.resize(total);
  project.stopCodes.assign(total, 0);
  for (size_t i = 0; i < total; ++i) {
    project.facts.sources[i].path = project.sources.sources[i].path;
    project.facts.sources[i].outputStem = project.sources.sources[i].outputStem;
  }
  bool listings = project.line.settings.form == OutputForm::Listing;
  auto read = [&](size_t i) {
    const ProjectSource& source = project.sources.sources[i];
    SourceFacts& facts = project.facts.sources[i];
    SourceRunPlan plan{source.opened, listings ? OutputPath(project, source.outputStem, kListingExtension) : std::string(),
                       OutputForm::Listing, [&facts](Run& run) { run.faults = std::make_unique<FaultCollector>(facts); }};
    SourceRunEnd end = RunProjectSource(project.machine, project.line, plan);
    facts.ran = end.ran;
    project.stopCodes[i] = end.code;
    if (!end.ran) facts.faults.push_back(SourceFault{source.opened, source.outputStem, 0, 1, end.stop});
  };
  ForEachInParallel(total, project.jobs, read, [&](size_t done) { ShowProgress(console, done, total); });
  EndProgress(console, total);
}

/// The exit code of the first source whose run stopped; 0 when every run ended.
int StopCode(const ProjectRun& project) {
  for (int code : project.stopCodes) {
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace

std::string OutputPath(const ProjectRun& project, const std::string& stem, const char* extension) {
  return project.outputDirectory + "/" + stem + extension;
}

void RunSourcesAgain(const ProjectRun& project, const std::function<SourceRunPlan(size_t)>& plan) {
  auto again = [&](size_t i) { RunProjectSource(project.machine, project.line, plan(i)); };
  ForEachInParallel(project.sources.sources.size(), project.jobs, again, [](size_t) {});
}

int RunProject(Run& run, const CommandLine& line) {
  run.settings = line.settings;
  Services& sys = run.sys;
  // The banner and every listing show one moment.
  StoppedClock moment(sys.clock.Now());
  DateStamp(moment, run.state.dateText, run.state.timeText);
  ProjectRun project{line,
                     ProjectMachine{sys.tables, sys.environment, sys.newFileSystem, moment.Now()},
                     FindSources(run, line),
                     {},
                     JobsFor(line.jobs),
                     {}};
  std::string typedOutput =
      line.output.isSet ? line.output.typed : project.sources.name + kOutputDirectoryExtension;
  if (typedOutput == kStandardStreamWord) RaiseFileFault(kAccessDenied, typedOutput, kOutputsNeedDirectory);
  project.outputDirectory = PrepareOutputDirectory(run, typedOutput);
  std::vector<std::string> stems;
  for (const ProjectSource& source : project.sources.sources) stems.push_back(source.outputStem);
  MakeOutputDirectories(sys.files, project.outputDirectory, stems);

  sys.console.MoveToStandardOutput();
  WriteConsoleBanner(run);
  sys.console.EndLine();
  ReadSources(project, sys.console);
  // The resolution across units comes here.
  WriteProjectOutputs(project);
  WriteProjectEnd(sys.console, project.facts, line.settings.gnuMessages);
  int stop = StopCode(project);
  if (stop != 0) return stop;
  bool faults = false;
  for (const SourceFacts& source : project.facts.sources) faults = faults || !source.faults.empty();
  return line.settings.gnuMessages && faults ? kFaultsWrittenExitCode : 0;
}

}  // namespace vinta
