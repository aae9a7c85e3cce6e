#pragma once
// One source of a project, run as a single run of its own on a machine of its own: its own
// Run, file system, heap budget and a Console whose output goes nowhere, the settings of
// the command line, the date and time of the project. The runs of a project may so go on
// at once, one a thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "country/case_tables.h"
#include "country/environment.h"
#include "country/file_exists.h"
#include "main/set_up.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "run/run.h"

namespace vinta {

/// What the runs of a project share; each only reads it.
struct ProjectMachine {
  const CaseTables& tables;
  const Environment& environment;
  /// A file system for each run.
  std::function<std::unique_ptr<FileSystem>()> newFileSystem;
  /// The project's date and time: every source's listing shows the same.
  DateTime moment;
};

/// One source's run: what it reads and writes, and who listens.
struct SourceRunPlan {
  std::string sourcePath;  // as opened
  std::string outputPath;  // the listing, or the form's file, as it is created; empty: `into`
  /// The form of the outputs, FORMAT's unless another is asked.
  OutputForm form = OutputForm::Listing;
  /// Told the run once it is set up, before it reads: attaches the listeners (a fault
  /// listener replaces that of the settings).
  std::function<void(Run&)> attach;
  /// Told the run once it has ended or stopped, before it goes: what the listeners
  /// gathered is taken.
  std::function<void(Run&)> finish;
  /// Where the output goes when it is no file of its own; none: nowhere.
  OutputChannel* into = nullptr;
};

/// How a source's run ended.
struct SourceRunEnd {
  bool ran = false;     // false when it stopped before its end
  int code = 0;         // a stop's exit code
  std::string stop;     // the stop's message as the Console would show it
};

/// The parts of a machine that a project's run has of its own: a Console whose output goes
/// nowhere but its last line, a file system, the project's moment, no keys, a heap budget.
class QuietMachine {
 public:
  explicit QuietMachine(const ProjectMachine& machine);
  ~QuietMachine();
  QuietMachine(const QuietMachine&) = delete;
  QuietMachine& operator=(const QuietMachine&) = delete;

  Services& services() { return services_; }
  /// The Console's last line: the message of a stop.
  std::string LastConsoleLine();

 private:
  class LastLine;
  class NoKeys;
  std::unique_ptr<LastLine> messages_;
  Console console_;
  std::unique_ptr<FileSystem> files_;
  StoppedClock clock_;
  std::unique_ptr<NoKeys> keys_;
  HeapBudget heap_;
  FileTester tester_;
  Services services_;
};

/// Runs the source of `plan` by `line` as a single run would; a stop is told in the result,
/// never thrown. An existing output is replaced without the question.
SourceRunEnd RunProjectSource(const ProjectMachine& machine, const CommandLine& line, const SourceRunPlan& plan);

}  // namespace vinta
