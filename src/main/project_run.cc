#include "main/project_run.h"

#include <memory>
#include <optional>
#include <string>

#include "facts/cross_units.h"
#include "facts/facts_collector.h"
#include "facts/project_path.h"
#include "facts/unit_finder.h"
#include "main/fault_collector.h"
#include "main/output_directory.h"
#include "main/parallel_reading.h"
#include "main/project_outputs.h"
#include "main/project_console.h"
#include "platform/cleanup.h"
#include "platform/exit.h"
#include "platform/heap_steps.h"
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

/// What the first pass keeps of one source's run: its facts, gathered by a collector that
/// listens to the run, and its faults.
class SourceReading {
 public:
  SourceReading(const ProjectRun& project, size_t i) : project_(&project), source_(&project.sources.sources[i]) {}

  SourceRunPlan Plan(bool listing) {
    SourceRunPlan plan{source_->opened,
                       listing ? OutputPath(*project_, source_->outputStem, kListingExtension) : std::string(),
                       OutputForm::Listing,
                       [this](Run& run) { Attach(run); },
                       [this](Run& run) { Finish(run); }};
    return plan;
  }
  /// The source's facts once its run has ended as `end` says.
  SourceFacts Facts(const SourceRunEnd& end) {
    facts_.path = source_->path;
    facts_.outputStem = source_->outputStem;
    facts_.ran = end.ran;
    facts_.faults = std::move(faults_);
    if (!end.ran) {
      facts_.faults.push_back(SourceFault{source_->path, source_->outputStem, 0, 1, end.stop, source_->opened});
    }
    return std::move(facts_);
  }

 private:
  void Attach(Run& run) {
    collector_ = std::make_unique<FactsCollector>(run.names);
    run.declarationListener = collector_.get();
    run.nameFactsListener = collector_.get();
    run.unitListener = collector_.get();
    run.faults = std::make_unique<FaultCollector>(faults_, project_->sources.root, source_->outputStem);
  }
  void Finish(Run& run) {
    if (collector_ == nullptr) return;
    facts_ = collector_->Finish(run.state.filePaths, run.state.sourceLines, project_->sources.root);
    // The facts are kept to the end of the project: they take no more room than they fill.
    facts_.refs.shrink_to_fit();
    facts_.decls.shrink_to_fit();
  }

  const ProjectRun* project_;
  const ProjectSource* source_;
  std::unique_ptr<FactsCollector> collector_;
  std::vector<SourceFault> faults_;
  SourceFacts facts_;
};

/// The first pass: every source read, its listing written when FORMAT is LISTING.
void ReadSources(ProjectRun& project, Console& console) {
  size_t total = project.sources.sources.size();
  project.facts.sources.resize(total);
  project.stopCodes.assign(total, 0);
  bool listings = project.line.settings.form == OutputForm::Listing;
  auto read = [&](size_t i) {
    SourceReading reading(project, i);
    SourceRunEnd end = RunProjectSource(project.machine, project.line, reading.Plan(listings));
    project.stopCodes[i] = end.code;
    project.facts.sources[i] = reading.Facts(end);
  };
  ForEachInParallel(total, project.jobs, read, [&](size_t done) { ShowProgress(console, done, total); });
  EndProgress(console, total);
}

/// `path` from the current directory `working` when one of `path` and `other` is absolute
/// and the other is not, so that the two compare.
std::string Comparable(const std::string& path, const std::string& other, const std::string& working) {
  bool absolute = !path.empty() && path.front() == '/';
  bool otherAbsolute = !other.empty() && other.front() == '/';
  return absolute || !otherAbsolute || working.empty() ? path : working + "/" + path;
}

/// A SEARCH entry as the unit finder takes it: a directory from the project's root, "/**"
/// kept behind it; none for one outside the root, where no source of the project stands.
std::optional<std::string> StepFromRoot(const std::string& entry, const std::string& given, const std::string& working) {
  bool tree = std::string_view(entry).ends_with(kSearchTreeMark);
  std::string typed = tree ? entry.substr(0, entry.size() - std::string_view(kSearchTreeMark).size()) : entry;
  std::string directory = LexicalPath(Comparable(typed, given, working));
  std::string root = LexicalPath(Comparable(given, typed, working));
  if (!WithinDirectory(directory, root)) return std::nullopt;
  std::string step = directory == root ? std::string() : PathBelow(directory, root);
  if (!tree) return step;
  // The root's own tree is "**", without a directory in front.
  return step.empty() ? std::string(kSearchTreeMark + 1) : step + kSearchTreeMark;
}

/// Every use that its own source leaves unresolved, looked up in the units it uses.
void Resolve(ProjectRun& project) {
  std::vector<std::string> paths;
  for (const SourceFacts& source : project.facts.sources) paths.push_back(source.path);
  std::vector<std::string> steps;
  for (const std::string& entry : project.line.searchEntries) {
    std::optional<std::string> step = StepFromRoot(entry, project.sources.root, project.workingDirectory);
    if (step) steps.push_back(*step);
  }
  ResolveAcrossUnits(project.facts, UnitFinder(paths, steps), project.jobs);
}

/// Gives the facts back on the readers' threads: they are many small blocks, which one
/// thread frees at a third of the speed (bench: the Free Pascal tree, 0.74 s to 0.27 s).
void ReleaseFacts(ProjectRun& project) {
  ForEachInParallel(
      project.facts.sources.size(), project.jobs, [&](size_t i) { project.facts.sources[i] = SourceFacts{}; },
      [](size_t) {});
}

/// The exit code of the first source whose run stopped; else that of faults written under
/// MESSAGES:GNU, else 0.
int ExitCode(const ProjectRun& project) {
  for (int code : project.stopCodes) {
    if (code != 0) return code;
  }
  bool faults = false;
  for (const SourceFacts& source : project.facts.sources) faults = faults || !source.faults.empty();
  return project.line.settings.gnuMessages && faults ? kFaultsWrittenExitCode : 0;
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
                     sys.files.WorkingDirectory(),
                     JobsFor(line.jobs),
                     {}};
  std::string typedOutput =
      line.output.isSet ? line.output.typed : project.sources.name + kOutputDirectoryExtension;
  if (typedOutput == kStandardStreamWord) RaiseFileFault(kAccessDenied, typedOutput, kOutputsNeedDirectory);
  project.outputDirectory = PrepareOutputDirectory(run, typedOutput);
  // Listings and pages stand at their sources' paths; the other forms write one file.
  if (line.settings.form == OutputForm::Listing || line.settings.form == OutputForm::Html) {
    std::vector<std::string> stems;
    for (const ProjectSource& source : project.sources.sources) stems.push_back(source.outputStem);
    MakeOutputDirectories(sys.files, project.outputDirectory, stems);
  }

  sys.console.MoveToStandardOutput();
  WriteConsoleBanner(run);
  sys.console.EndLine();
  GrowHeapInLargeSteps();
  ReadSources(project, sys.console);
  Resolve(project);
  WriteProjectOutputs(project);
  WriteProjectEnd(sys.console, project.facts, line.settings.gnuMessages);
  int code = ExitCode(project);
  ReleaseFacts(project);
  return code;
}

}  // namespace vinta
