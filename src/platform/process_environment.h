#pragma once
// What the process was started with: its environment and the file it runs from.

#include <string>
#include <vector>

namespace vinta {

/// The NAME=value strings of the process environment, in their order.
std::vector<std::string> ProcessEnvironment();
/// The real path of the running executable; empty when the system does not tell.
std::string ExecutablePath();

}  // namespace vinta
