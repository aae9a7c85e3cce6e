#pragma once
// The reference index of FPC and DELPHI, from the NameTable: the table of files when an
// include file was listed, every identifier and number in index order with its references
// (a line of another file than the source as "2:117"), then the keyword statistics.

#include "run/run.h"

namespace vinta {

void WriteNameIndex(Run& run);

}  // namespace vinta
