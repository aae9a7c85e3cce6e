#pragma once
// The program's own parameter and option tables: names, kinds and defaults in one place.

#include <vector>

#include "cmdline/option_parser.h"

namespace vinta {

/// Positions in ProgramParameterTable().
enum ParameterIndex : int { kParamInput = 0, kParamOutput = 1 };

/// Positions in ProgramOptionTable().
enum OptionIndex : int {
  kOptInclude = 0,
  kOptKeywords = 1,
  kOptHeadder = 2,
  kOptTitle = 3,
  kOptPagelgt = 4,
  kOptColumns = 5,
  kOptXray = 6,
  kOptPascal = 7,
  kOptFormat = 8,
  kOptSearch = 9,
  kOptReplace = 10,
  kOptMessages = 11,
  kOptJobs = 12,
};

/// I, the source file (".IND" appended to a name without "."), and O, the listing file.
std::vector<OptionDescriptor> ProgramParameterTable();
/// INCLUDE, KEYWORDS, HEADDER, TITLE, PAGELGT, COLUMNS, XRAY, PASCAL, FORMAT, SEARCH, REPLACE
/// MESSAGES and JOBS with their defaults.
std::vector<OptionDescriptor> ProgramOptionTable();

}  // namespace vinta
