#include "symbols/index_source.h"

namespace vinta {

// A table tells the wide lines of its own kind of reference alone.
PlacedRef IndexSource::WideRef(const RefNode& node) const { return PlacedRef{node.Line(), 1, node.Mark()}; }
PlacedRef IndexSource::WideRef(const FileRef& ref) const { return PlacedRef{ref.line, ref.file, ref.mark}; }

}  // namespace vinta
