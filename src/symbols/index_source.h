#pragma once
// What a run knows once its scan has ended, as the index and the forms read it: the
// identifiers in the order of the index, each with its references in runs as its table
// keeps them, and the reserved words with their counts. Both tables tell it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_types.h"

namespace vinta {

/// A reserved word used, and how often.
struct KeywordCount {
  std::string_view name;  // as its table keeps it
  int64_t count;
};

/// Told each run of an entry's references, first to last, in the form its table keeps them:
/// a reader of references is written once for both forms and inlined into each, so that no
/// call stands between two references.
class RefRunVisitor {
 public:
  virtual ~RefRunVisitor() = default;
  /// References that stand in the source, file 1.
  virtual void OnRun(std::span<const RefNode> refs) = 0;
  virtual void OnRun(std::span<const FileRef> refs) = 0;
};

class IndexSource {
 public:
  virtual ~IndexSource() = default;
  /// The identifiers in the order of the index.
  virtual std::vector<int32_t> IndexOrder() const = 0;
  /// The name of `entry` as the index lays it out, its letters as the table keeps them: in
  /// whole keys of kNameKeyLength where the table keeps such keys (a number right-aligned
  /// in its key), else as it is. It may be put together in `room`, and stays while the
  /// table and `room` do.
  virtual std::string_view Name(int32_t entry, std::string& room) const = 0;
  virtual bool IsIdentifier(int32_t entry) const = 0;
  /// How many references `entry` holds.
  virtual int64_t RefCount(int32_t entry) const = 0;
  /// Tells `visitor` each run of the references of `entry`.
  virtual void VisitRefRuns(int32_t entry, RefRunVisitor& visitor) const = 0;
  /// What a reference that holds its kind's kWideLine stands for.
  virtual PlacedRef WideRef(const RefNode& node) const;
  virtual PlacedRef WideRef(const FileRef& ref) const;
  /// The reserved words used, in the order of their table.
  virtual std::vector<KeywordCount> UsedKeywords() const = 0;
  /// The line of the first name dropped from a full table, -1 while none was.
  virtual int64_t FirstOverflowLine() const = 0;
};

/// The reference `node` stands for, its wide line asked of `source` alone.
inline PlacedRef PlacedOf(const IndexSource& source, const RefNode& node) {
  if (node.Line() == RefNode::kWideLine) [[unlikely]] return source.WideRef(node);
  return PlacedRef{node.Line(), 1, node.Mark()};
}
inline PlacedRef PlacedOf(const IndexSource& source, const FileRef& ref) {
  if (ref.line == FileRef::kWideLine) [[unlikely]] return source.WideRef(ref);
  return PlacedRef{ref.line, ref.file, ref.mark};
}

/// Calls `visit(const PlacedRef&)` for each reference of `entry`, first to last.
template <class Visit>
void ForEachPlacedRef(const IndexSource& source, int32_t entry, Visit&& visit) {
  struct Reader final : RefRunVisitor {
    Reader(const IndexSource& s, Visit& v) : source(s), visit(v) {}
    void OnRun(std::span<const RefNode> refs) override {
      for (const RefNode& node : refs) visit(PlacedOf(source, node));
    }
    void OnRun(std::span<const FileRef> refs) override {
      for (const FileRef& ref : refs) visit(PlacedOf(source, ref));
    }
    const IndexSource& source;
    Visit& visit;
  } reader(source, visit);
  source.VisitRefRuns(entry, reader);
}

}  // namespace vinta
