#pragma once
// The Scanner of FPC and DELPHI: names of any length, numbers and strings of Object Pascal,
// nesting comments, directives (include files and conditional branches), the block stack
// and the marks, over the source and the chain of include files it opens.

#include "run/run.h"

namespace vinta {

/// Scans and lists the whole source with its include files.
void ScanObjectPascal(Run& run);

}  // namespace vinta
