#include "main/source_run.h"

#include <new>

#include "main/main_program.h"
#include "platform/exit.h"
#include "symbols/symbol_table.h"

namespace vinta {

namespace {

/// A project's runs never ask: there is no key to read.
class NoKeys : public Keyboard {
 public:
  int ReadKey() override { return -1; }
};

/// The Console's output, of which only the last whole line is kept: the message of a stop.
class LastLine : public OutputChannel {
 public:
  bool Write(const char* data, size_t size) override {
    for (size_t i = 0; i < size; ++i) {
      char c = data[i];
      if (c == '\n') {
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

/// The command line of a single run of `plan`'s source.
CommandLine SourceCommandLine(const ProjectMachine& machine, CommandLine line, const SourceRunPlan& plan) {
  line.input.value = machine.tables.UpperString(plan.sourcePath);
  line.input.typed = plan.sourcePath;
  line.input.isSet = true;
  line.output.value = machine.tables.UpperString(plan.outputPath);
  line.output.typed = plan.outputPath;
  line.output.isSet = true;
  line.settings.form = plan.form;
  // The project asked once, for its output directory.
  line.settings.replaceListing = true;
  line.source = SourceKind::kFile;
  return line;
}

}  // namespace

SourceRunEnd RunProjectSource(const ProjectMachine& machine, const CommandLine& line, const SourceRunPlan& plan) {
  LastLine messages;
  Console console(messages, messages);
  std::unique_ptr<FileSystem> files = machine.newFileSystem();
  StoppedClock clock(machine.moment);
  NoKeys keys;
  HeapBudget heap;
  FileTester tester(*files);
  Services services{console, *files, clock, keys, heap, machine.tables, tester, machine.environment, {}, nullptr,
                    nullptr};
  SourceRunEnd end;
  try {
    try {
      Run run(services);
      ResetRunState(run);
      SetUpSource(run, SourceCommandLine(machine, line, plan));
      if (plan.attach) plan.attach(run);
      ScanState scan;
      RunMainLoop(run, scan);
      EndOfRun(run);
      end.lines = run.state.lineNumber;
      end.ran = true;
    } catch (const std::bad_alloc&) {
      end.code = kFatalExitCode;
      end.stop = kHeapMessage;
    }
  } catch (const ProgramExit& stop) {
    console.Flush();
    end.code = stop.code;
    end.stop = messages.Text();
  } catch (const FileFault& fault) {
    end.code = fault.code;
    end.stop = RuntimeErrorText(fault);
  }
  return end;
}

}  // namespace vinta
