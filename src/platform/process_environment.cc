/*
 * Copies what the system holds about the process into strings that the caller owns.
 */
#include "platform/process_environment.h"

#include <stdlib.h>
#include <unistd.h>

extern char** environ;

namespace vinta {

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  return variables;
}

std::string ExecutablePath() {
  // Given a null buffer, realpath allocates the result itself, hence the free below.
  char* resolved = realpath("/proc/self/exe", nullptr);
  if (resolved == nullptr) return {};
  std::string path(resolved);
  free(resolved);
  return path;
}

}  // namespace vinta
