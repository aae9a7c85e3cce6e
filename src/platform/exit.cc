/*
 * Throws the FileFault of a failed file operation and formats one as report text, its name passed
 * through ShownName.
 */
#include "platform/exit.h"

#include "platform/shown_name.h"

namespace vinta {

void RaiseFileFault(int code, std::string name, std::string reason) {
  throw FileFault{code, std::move(name), std::move(reason)};
}

std::string RuntimeErrorText(const FileFault& fault) {
  return "Runtime error " + std::to_string(fault.code) + ": " + ShownName(fault.name) + ": " + fault.reason;
}

}  // namespace vinta
