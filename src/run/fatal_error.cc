#include "run/fatal_error.h"

#include "platform/exit.h"

namespace vinta {

void FatalError(Run& run, std::string_view message) {
  // A stop in the middle of a run starts a line of its own.
  if (run.console().LineOpen()) run.console().EndLine();
  run.console().Write(kFatalPrefix);
  run.console().WriteLine(message);
  throw ProgramExit{kFatalExitCode};
}

}  // namespace vinta
