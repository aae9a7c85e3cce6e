// The command line on arbitrary argument lists: the input, cut at NUL bytes, is argv without
// the program name. The words go to the option parser with the program's tables, then
// through the whole set-up and run over a few memory files that names can reach.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline/option_parser.h"
#include "cmdline/program_options.h"
#include "main/main_program.h"
#include "main/test_machine.h"
#include "platform/exit.h"

namespace {

constexpr size_t kWordLimit = 64;

std::vector<std::string> SplitWords(const uint8_t* data, size_t size) {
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

void AddFiles(vinta::TestMachine& machine) {
  vinta::MemoryFileSystem& files = machine.files;
  files.AddFile("PROG.PAS", "program P;\nbegin\n  X := 1; {$I A.INC}\nend.\n");
  files.AddFile("prog.ind", "begin end.\n");
  files.AddFile("A.INC", "Y := 2;\n");
  files.AddFile("OLD.VNL", "old listing\r\n");
  files.AddFile("RO.VNL", "read-only listing\r\n", true);
  files.AddDirectory("DIR");
  files.AddFile("DIR/SUB.PAS", "begin end.\n");
  files.AddFile("/usr/bin/vinta.HLP", "help\r\n.PA\r\nmore\r\n");
}

void ParseOnly(const std::vector<std::string>& words) {
  vinta::TestMachine machine;
  AddFiles(machine);
  vinta::OptionParser parser(machine.tables, machine.tester, machine.console);
  std::vector<vinta::OptionDescriptor> parameters = vinta::ProgramParameterTable();
  std::vector<vinta::OptionDescriptor> options = vinta::ProgramOptionTable();
  try {
    parser.ParseCommandLine(words, parameters, options);
  } catch (const vinta::ProgramExit& stop) {
    if (stop.code != vinta::kFatalExitCode) abort();
    // Every refusal says why on the Console.
    if (machine.ScreenText().empty()) abort();
    return;
  }
  if (parameters.size() != 2 || options.size() != 8) abort();
}

void WholeRun(const std::vector<std::string>& words) {
  vinta::TestMachine machine(words);
  AddFiles(machine);
  machine.keyboard = vinta::ScriptedKeyboard({'y'});
  bool helped = false;
  machine.services.showHelp = [&helped] { helped = true; };
  int code = vinta::RunProgram(machine.services);
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 100:
    case 101:
      break;
    default:
      abort();
  }
  if (machine.files.Content("PROG.PAS").empty() || machine.files.Content("RO.VNL").empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = SplitWords(data, size);
  ParseOnly(words);
  WholeRun(words);
  return 0;
}
