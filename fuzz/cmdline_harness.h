#pragma once
// The command line on arbitrary argument lists, for the command-line fuzzer and for the test
// that replays its corpus: the input, cut at NUL bytes, is argv without the program name. The
// words go to the option parser with the program's tables, then through the whole set-up
// and run over a few memory files that names can reach.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cmdline/option_parser.h"
#include "cmdline/program_options.h"
#include "main/main_program.h"
#include "platform/exit.h"
#include "run_harness.h"
#include "testing/fixed_clock.h"
#include "testing/scripted_keyboard.h"
#include "testing/string_channels.h"
#include "testing/test_machine.h"

namespace vinta::fuzz {

namespace cmdline_input {

inline constexpr size_t kWordLimit = 64;

inline std::vector<std::string> SplitWords(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size && words.size() <= kWordLimit; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(data[i]));
    }
  }
  return words;
}

inline void AddFiles(TestMachine& machine) {
  MemoryFileSystem& files = machine.files;
  files.AddFile("PROG.PAS", "program P;\nbegin\n  X := 1; {$I A.INC}\nend.\n");
  files.AddFile("prog.ind", "begin end.\n");
  files.AddFile("A.INC", "Y := 2;\n");
  files.AddFile("OLD.VNL", "old listing\r\n");
  files.AddFile("RO.VNL", "read-only listing\r\n", true);
  files.AddDirectory("DIR");
  files.AddFile("DIR/SUB.PAS", "begin end.\n");
  files.AddFile("/usr/bin/vinta.HLP", "help\r\n.PA\r\nmore\r\n");
}

inline const char* ParseOnly(const std::vector<std::string>& words) {
  TestMachine machine;
  AddFiles(machine);
  OptionParser parser(machine.tables, machine.tester, machine.console);
  std::vector<OptionDescriptor> parameters = ProgramParameterTable();
  std::vector<OptionDescriptor> options = ProgramOptionTable();
  try {
    parser.ParseCommandLine(words, parameters, options);
  } catch (const ProgramExit& stop) {
    if (stop.code != kFatalExitCode) return "a parse fault with another exit code";
    if (machine.ScreenText().empty()) return "a parse fault without its message";
    return nullptr;
  } catch (const FileFault& fault) {
    // A source that exists but cannot be read: a directory, or a file refused.
    if (fault.code != kAccessDenied || fault.reason.empty()) return "a source refused without its reason";
    return nullptr;
  }
  if (parameters.size() != ProgramParameterTable().size() || options.size() != ProgramOptionTable().size()) {
    return "the tables changed their size";
  }
  return nullptr;
}

inline const char* WholeRun(const std::vector<std::string>& words) {
  TestMachine machine(words);
  AddFiles(machine);
  machine.keyboard = ScriptedKeyboard({'y'});
  machine.services.showHelp = [] {};
  int code = RunProgram(machine.services);
  if (!KnownExitCode(code)) return "unknown exit code";
  if (machine.files.Content("PROG.PAS").empty()) return "the source was lost";
  if (machine.files.Content("RO.VNL").empty()) return "a read-only listing was lost";
  return nullptr;
}

}  // namespace cmdline_input

/// Runs one input; the promise it broke, or nullptr when all held.
inline const char* RunCommandLineInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = cmdline_input::SplitWords(data, size);
  if (const char* problem = cmdline_input::ParseOnly(words)) return problem;
  return cmdline_input::WholeRun(words);
}

}  // namespace vinta::fuzz
