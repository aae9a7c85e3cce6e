/*
 * Moves the name and reason into a thrown fault, from which the report text is built later.
 */
#include "platform/exit.h"

namespace vinta {

void RaiseFileFault(int code, std::string name, std::string reason) {
  throw FileFault{code, std::move(name), std::move(reason)};
}

std::string RuntimeErrorText(const FileFault& fault) {
  return "Runtime error " + std::to_string(fault.code) + ": " + fault.name + ": " + fault.reason;
}

}  // namespace vinta
