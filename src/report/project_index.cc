#include "report/project_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shown_name.h"
#include "report/index_line.h"
#include "report/project_index_uses.h"
#include "source/line_label.h"

namespace vinta {

namespace {

// An entry's lines behind the names' column: its declarations at the column, each group
// of uses headed by its source's path two places in, and the uses two further: a use's
// path may be an include file's, so the group's head says whose use it is.
constexpr int kDeclarationIndent = static_cast<int>(kIndexNameWidth);
constexpr int kGroupIndent = kDeclarationIndent + 2;
constexpr int kUseIndent = kGroupIndent + 2;
constexpr char kLineSeparator = ':';
/// How many uses ahead of the one written the writer asks for its ref.
constexpr size_t kUsesAhead = 8;

/// The uses fill a line up to the width of a listing's full reference line: the names'
/// column and `columns` references of a line number's field and a mark each. The listing
/// never wraps with fewer than 0 columns; neither do the uses then.
int64_t LineWidth(const RunSettings& settings) {
  if (settings.columns < 0) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(kIndexNameWidth) + int64_t{settings.columns} * (kLineNumberWidth + 1);
}

int64_t DecimalDigits(int64_t value) {
  int64_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

/// A declaration with its name's key, for the sort into the index's order.
struct DeclaredName {
  std::string_view key;
  ProjectNumber decl;
  uint32_t source;
};

/// Every declaration of the project in the index's order of its key and, under one key, in
/// the project's order. The keys stand in `keys`, one after another.
std::vector<DeclaredName> SortedDeclarations(const ProjectFacts& facts, const ProjectUses& uses, std::string& keys) {
  size_t length = 0;
  for (const SourceFacts& source : facts.sources) {
    for (const Declaration& decl : source.decls) length += decl.name.size();
  }
  // Reserved whole first: the views taken into it stay where they point.
  keys.reserve(length);
  std::vector<DeclaredName> names;
  names.reserve(uses.FirstDecl(facts.sources.size()));
  for (size_t s = 0; s < facts.sources.size(); ++s) {
    ProjectNumber decl = uses.FirstDecl(s);
    for (const Declaration& d : facts.sources[s].decls) {
      size_t start = keys.size();
      for (char c : d.name) keys.push_back(static_cast<char>(AsciiUpper(static_cast<unsigned char>(c))));
      names.push_back(DeclaredName{std::string_view(keys).substr(start), decl++, static_cast<uint32_t>(s)});
    }
  }
  std::sort(names.begin(), names.end(), [](const DeclaredName& first, const DeclaredName& second) {
    if (first.key != second.key) return NameTable::IndexLess(first.key, second.key);
    return first.decl < second.decl;
  });
  return names;
}

class ProjectIndexWriter {
 public:
  ProjectIndexWriter(const ProjectFacts& facts, Run& run)
      : facts_(facts), run_(run), listing_(*run.listing), uses_(facts), lineWidth_(LineWidth(run.settings)) {
    // Shown once each: a name is written for every use in its file.
    for (const SourceFacts& source : facts.sources) {
      shownSources_.push_back(ShownName(source.path));
      std::vector<std::string>& files = shownFiles_.emplace_back();
      for (const std::string& file : source.files) files.push_back(ShownName(file));
    }
  }

  void Write() {
    std::string keys;
    const std::vector<DeclaredName> names = SortedDeclarations(facts_, uses_, keys);
    run_.state.linesOnPage = run_.settings.pageLength;
    const int64_t pagesBefore = run_.state.pageNumber;
    for (size_t first = 0; first < names.size();) {
      size_t end = first + 1;
      while (end < names.size() && names[end].key == names[first].key) ++end;
      WriteEntry(std::span(names).subspan(first, end - first));
      first = end;
    }
    if (run_.state.pageNumber == pagesBefore) PageHeader(run_);
  }

 private:
  void WriteEntry(std::span<const DeclaredName> declarations) {
    MakeRoomForEntry(run_);
    WriteEntryName(run_, declarations.front().key);
    for (size_t i = 0; i < declarations.size(); ++i) {
      if (i > 0) BreakIndexLine(run_, kDeclarationIndent);
      WriteDeclaration(declarations[i]);
      WriteUses(uses_.Of(declarations[i].decl));
    }
    listing_.EndLine();
    ++run_.state.linesOnPage;
  }

  void WriteDeclaration(const DeclaredName& name) {
    const Declaration& decl = facts_.sources[name.source].decls[name.decl - uses_.FirstDecl(name.source)];
    WritePlace(name.source, decl.file, decl.line);
    listing_.Put(' ');
    listing_.Write(KindName(decl.kind));
  }

  /// The uses, a group for each source they stand in with its path on a line of its own,
  /// then as many on a line as fit the width, one blank between two.
  void WriteUses(std::span<const ProjectNumber> uses) {
    size_t source = 0;
    bool grouped = false;
    int64_t column = 0;
    size_t ahead = 0;
    for (size_t i = 0; i < uses.size(); ++i) {
      // A declaration's uses stand all over the sources' refs, hardly ever in a cache:
      // asked for a few uses ahead (bench/project-index.sh, the index 3.3 to 2.5 s).
      if (i + kUsesAhead < uses.size()) {
        ahead = uses_.SourceOf(uses[i + kUsesAhead], ahead);
        __builtin_prefetch(&uses_.Ref(ahead, uses[i + kUsesAhead]));
      }
      const ProjectNumber use = uses[i];
      size_t holder = uses_.SourceOf(use, source);
      const SourceRef& ref = uses_.Ref(holder, use);
      int64_t width = static_cast<int64_t>(FilePath(holder, ref.file).size()) + 1 + DecimalDigits(ref.line) + 1;
      if (!grouped || holder != source) {
        source = holder;
        grouped = true;
        BreakIndexLine(run_, kGroupIndent);
        listing_.Write(shownSources_[holder]);
        BreakIndexLine(run_, kUseIndent);
        column = kUseIndent;
      } else if (column + 1 + width > lineWidth_) {
        BreakIndexLine(run_, kUseIndent);
        column = kUseIndent;
      } else {
        listing_.Put(' ');
        ++column;
      }
      WriteUse(holder, ref);
      column += width;
    }
  }

  void WriteUse(size_t source, const SourceRef& ref) {
    WritePlace(source, ref.file, ref.line);
    listing_.Put(kMarkChars[static_cast<int>(ref.mark)]);
  }

  void WritePlace(size_t source, int32_t file, int64_t line) {
    listing_.Write(FilePath(source, file));
    listing_.Put(kLineSeparator);
    listing_.WriteRight(line, 0);
  }

  /// The path of the source's file `file`, as its run numbers them; the source's own where
  /// the facts name no such file.
  const std::string& FilePath(size_t source, int32_t file) const {
    const std::vector<std::string>& files = shownFiles_[source];
    if (file < 1 || static_cast<size_t>(file) > files.size()) return shownSources_[source];
    return files[static_cast<size_t>(file) - 1];
  }

  const ProjectFacts& facts_;
  Run& run_;
  TextWriter& listing_;
  const ProjectUses uses_;
  const int64_t lineWidth_;
  std::vector<std::string> shownSources_;
  std::vector<std::vector<std::string>> shownFiles_;
};

}  // namespace

void WriteProjectIndex(const ProjectFacts& facts, Run& run) { ProjectIndexWriter(facts, run).Write(); }

}  // namespace vinta
