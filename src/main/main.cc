// The program entry: binds the run to this machine's streams, files, clock and terminal.

#include <exception>
#include <string>
#include <vector>

#include "country/environment.h"
#include "help/help_pager.h"
#include "main/main_program.h"
#include "platform/cleanup.h"
#include "platform/exit.h"
#include "platform/fd_channel.h"
#include "platform/posix_file_system.h"
#include "platform/process_environment.h"
#include "platform/source_date_epoch.h"
#include "platform/terminal.h"

namespace {

/// A SOURCE_DATE_EPOCH that is no number of seconds stops the run before anything else,
/// help included: a reproducible build must not get a listing dated by the clock.
bool SourceDateEpochIsValid() {
  using namespace vinta;
  const char* value = SourceDateEpochValue();
  int64_t seconds = 0;
  if (ReadSourceDateEpoch(value, seconds) != EpochSetting::kFault) return true;
  std::string line = std::string(kFatalPrefix) + kSourceDateEpochFault + value + "\r\n";
  WriteAll(2, line.data(), line.size());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vinta;
  try {
    ReserveStandardDescriptors();
    if (!SourceDateEpochIsValid()) return kFatalExitCode;
    InstallInterruptHandlers();
    // There is no country information to ask here: the built-in tables serve.
    CaseTables tables;
    FdChannel screen(2);
    FdChannel standardOutput(1);
    Console console(screen, standardOutput);
    PosixFileSystem files(tables.UpperTable());
    SystemClock clock;
    HeapBudget heap;
    FileTester tester(files);
    Environment environment(BuildEnvironmentBlock(ProcessEnvironment(), ExecutablePath(), tables));
    std::unique_ptr<Keyboard> keyboard = OpenStandardKeyboard();

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    Services services{console, files, clock, *keyboard, heap, tables, tester, environment,
                      arguments, nullptr, &standardOutput};
    services.newFileSystem = [&tables] { return std::make_unique<PosixFileSystem>(tables.UpperTable()); };
    services.showHelp = [&] {
      std::unique_ptr<Screen> terminal =
          StandardStreamsAreTerminals() ? OpenTerminalScreen() : nullptr;
      HelpContext context{terminal.get(), *keyboard, standardOutput, environment, tables, tester};
      ShowHelp(context);
    };
    return RunProgram(services);
  } catch (const std::exception& failure) {
    std::string line = std::string(kFatalPrefix) + failure.what() + "\r\n";
    WriteAll(2, line.data(), line.size());
    return kFatalExitCode;
  } catch (...) {
    return kFatalExitCode;
  }
}
