#pragma once
// The Console's texts of include directives, in the forms of the dialects, and the report
// of an include file that is not read, which both scanners make.

#include <cstdint>
#include <string_view>

#include "run/run.h"

namespace vinta {

enum class IncludeForm { Dollar, ParenStar, Brace };

/// What the Console shows for each form of directive: around the name when the file opens,
/// and around it when it cannot.
struct IncludeTexts {
  std::string_view openBefore, openAfter, failBefore, failAfter;
};
const IncludeTexts& TextsOf(IncludeForm form);
/// Why an include file is not read.
enum class IncludeRefusal { NotReadable, PastBound };
/// Reports on the Console, and to the form, that the include file `name`, named on line
/// `line` of file `file`, is not read; past the run's bound the Console also says, once,
/// that the bound was met. The fault listener, when one is told, is told of `place`.
void ReportIncludeFailure(Run& run, const IncludeTexts& texts, std::string_view name, int32_t file, int64_t line,
                          const FaultPlace& place, IncludeRefusal why = IncludeRefusal::NotReadable);

}  // namespace vinta
