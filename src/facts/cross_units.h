#pragma once
// The resolution across units, by the compiler's uses rules: a name that its own file
// leaves unresolved is looked up in the interfaces of the units its source uses, the last
// named first (for a name of the implementation section, that section's clause first),
// then in ObjPas (where the source's mode brings it in) and System; "U.N" and
// "Vendor.Lib.N" in the named unit's interface. A unit the finder leaves ambiguous or
// missing resolves nothing, and nothing is guessed.

#include "facts/project_facts.h"
#include "facts/unit_finder.h"

namespace vinta {

/// Fills SourceRef::targetSource and target of the refs that may be looked up in other
/// units and the counts of `project`. The sources are resolved one at a time on up to
/// `jobs` threads, each writing only its own refs: the result does not depend on `jobs`.
void ResolveAcrossUnits(ProjectFacts& project, const UnitFinder& finder, int jobs = 1);

}  // namespace vinta
