/*
 * Builds the two descriptor tables that OptionParser fills in, new on each call. The order of the
 * entries must match ParameterIndex and OptionIndex, since callers reach an entry by its position.
 */
#include "cmdline/program_options.h"

#include <cstdint>
#include <string>
#include <utility>

#include "run/run_state.h"

namespace vinta {

namespace {

OptionDescriptor Descriptor(OptionKind kind, std::string name, std::string value,
                            int32_t number = 0) {
  OptionDescriptor descriptor;
  descriptor.kind = static_cast<uint8_t>(kind);
  descriptor.name = std::move(name);
  descriptor.number = number;
  descriptor.value = std::move(value);
  return descriptor;
}

}  // namespace

// For a FileName the default value is the extension added to a name without a dot.
std::vector<OptionDescriptor> ProgramParameterTable() {
  return {
      Descriptor(OptionKind::FileName, "I", ".IND"),
      Descriptor(OptionKind::UpperText, "O", ""),
  };
}

// Numbers carry their default in the number field and leave the text empty. A new name can make an
// abbreviation ambiguous, as "PA" already is between PAGELGT and PASCAL.
std::vector<OptionDescriptor> ProgramOptionTable() {
  return {
      Descriptor(OptionKind::Switch, "INCLUDE", "ON"),
      Descriptor(OptionKind::Switch, "KEYWORDS", "ON"),
      Descriptor(OptionKind::Switch, "HEADDER", "ON"),
      Descriptor(OptionKind::Text, "TITLE", ""),
      Descriptor(OptionKind::Number, "PAGELGT", "", kDefaultPageLength),
      Descriptor(OptionKind::Number, "COLUMNS", "", kDefaultColumns),
      Descriptor(OptionKind::Switch, "XRAY", "OFF"),
      Descriptor(OptionKind::Text, "PASCAL", "TURBO"),
      Descriptor(OptionKind::Text, "FORMAT", "LISTING"),
      Descriptor(OptionKind::PathList, "SEARCH", ""),
      Descriptor(OptionKind::Switch, "REPLACE", "OFF"),
      Descriptor(OptionKind::Text, "MESSAGES", "VINTA"),
      // 0: as many threads as the machine has cores.
      Descriptor(OptionKind::Number, "JOBS", "", 0),
  };
}

}  // namespace vinta
