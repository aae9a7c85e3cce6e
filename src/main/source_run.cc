/*
 * Runs one source on a machine of its own and reports a ProgramExit, a FileFault or exhausted
 * memory as a SourceRunEnd. RunProjectSource builds a QuietMachine, makes a Run on its services
 * and sets it up from an adjusted copy of the project's CommandLine; then come attach, the main
 * loop, EndOfRun and finish, in that order. The machine's Console writes into LastLine, from which
 * the text of a ProgramExit is recovered.
 */
#include "main/source_run.h"

#include <new>

#include "main/main_program.h"
#include "platform/exit.h"
#include "symbols/symbol_table.h"

namespace vinta {

namespace {

/// The command line of a single run of `plan`'s source.
CommandLine SourceCommandLine(const ProjectMachine& machine, CommandLine line, const SourceRunPlan& plan) {
  line.input.value = machine.tables.UpperString(plan.sourcePath);
  line.input.typed = plan.sourcePath;
  line.input.isSet = true;
  line.output.value = machine.tables.UpperString(plan.outputPath);
  line.output.typed = plan.outputPath;
  line.output.isSet = true;
  line.settings.form = plan.form;
  line.outputInto = plan.into;
  // The project asked once, for its output directory.
  line.settings.replaceListing = true;
  line.source = SourceKind::kFile;
  return line;
}

}  // namespace

/// A project's runs never ask: there is no key to read.
class QuietMachine::NoKeys : public Keyboard {
 public:
  int ReadKey() override { return -1; }
};

/// The Console's output, of which only the last whole line is kept.
class QuietMachine::LastLine : public OutputChannel {
 public:
  bool Write(const char* data, size_t size) override {
    for (size_t i = 0; i < size; ++i) {
      char c = data[i];
      if (c == '\n') {
        // A blank line leaves last_ alone: after "stop\r\n\r\n" it still holds "stop".
        if (current_.find_first_not_of(" \r") != std::string::npos) last_ = current_;
        current_.clear();
      } else if (c != '\r') {
        current_.push_back(c);
      }
    }
    return true;
  }
  std::string Text() const {
    return current_.find_first_not_of(' ') != std::string::npos ? current_ : last_;
  }

 private:
  std::string current_;
  std::string last_;
};

// Members are built in the header's order, so messages_ exists before console_ binds to it, and
// services_ comes last.
QuietMachine::QuietMachine(const ProjectMachine& machine)
    : messages_(std::make_unique<LastLine>()),
      console_(*messages_, *messages_),
      files_(machine.newFileSystem()),
      clock_(machine.moment),
      keys_(std::make_unique<NoKeys>()),
      tester_(*files_),
      services_{console_, *files_, clock_, *keys_, heap_, machine.tables, tester_, machine.environment, {}, nullptr,
                nullptr} {}

// Defined here because unique_ptr can delete LastLine and NoKeys only where they are complete
// types.
QuietMachine::~QuietMachine() = default;

std::string QuietMachine::LastConsoleLine() {
  console_.Flush();
  return messages_->Text();
}

SourceRunEnd RunProjectSource(const ProjectMachine& machine, const CommandLine& line, const SourceRunPlan& plan) {
  QuietMachine quiet(machine);
  SourceRunEnd end;
  // Declared outside the try so that finish can use it after a stop, and after quiet so that it is
  // destroyed first.
  std::unique_ptr<Run> run;
  try {
    try {
      run = std::make_unique<Run>(quiet.services());
      ResetRunState(*run);
      SetUpSource(*run, SourceCommandLine(machine, line, plan));
      if (plan.attach) plan.attach(*run);
      ScanState scan;
      RunMainLoop(*run, scan);
      EndOfRun(*run);
      end.ran = true;
    } catch (const std::bad_alloc&) {
      end.code = kFatalExitCode;
      end.stop = kHeapMessage;
    }
  } catch (const ProgramExit& stop) {
    end.code = stop.code;
    end.stop = quiet.LastConsoleLine();
  } catch (const FileFault& fault) {
    end.code = fault.code;
    end.stop = RuntimeErrorText(fault);
  }
  // Reached after a stop too; run is null when the Run itself could not be constructed.
  if (run != nullptr && plan.finish) plan.finish(*run);
  return end;
}

}  // namespace vinta
