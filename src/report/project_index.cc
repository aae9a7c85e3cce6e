#include "report/project_index.h"

#include <algorithm>
#include <charconv>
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
/// The declarations are sorted in parts of at least this many, at most this many parts.
constexpr size_t kLeastSortPart = size_t{1} << 12;
constexpr size_t kMostSortParts = 32;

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
  /// The key's first eight bytes, the first the highest, zeros behind a shorter key: two
  /// keys of different prefixes are in their prefixes' order, without a look at the keys.
  uint64_t prefix;
  ProjectNumber decl;
  uint32_t source;
};

uint64_t PrefixOf(std::string_view key) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < sizeof prefix; ++i) {
    prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  }
  return prefix;
}

bool BeginsNumber(uint64_t prefix) {
  constexpr int kFirstByte = 56;
  uint64_t first = prefix >> kFirstByte;
  return first >= '0' && first <= '9';
}

void RunInOrder(size_t count, const std::function<void(size_t)>& work, const std::function<void(size_t)>& deliver) {
  for (size_t i = 0; i < count; ++i) {
    work(i);
    deliver(i);
  }
}

/// The index's order of declarations: by key, under one key in the project's order.
bool InIndexOrder(const DeclaredName& first, const DeclaredName& second) {
  // A number's key sorts by its length first: only the keys say its order.
  if (!BeginsNumber(first.prefix) && !BeginsNumber(second.prefix) && first.prefix != second.prefix) {
    return first.prefix < second.prefix;
  }
  if (first.key != second.key) return NameTable::IndexLess(first.key, second.key);
  return first.decl < second.decl;
}

/// The names sorted into the index's order in parts, each by `inOrder`'s work, then the
/// parts merged two by two, each round's merges its work too.
void SortInParts(std::vector<DeclaredName>& names, const OrderedWork& inOrder) {
  const size_t parts = std::clamp<size_t>(names.size() / kLeastSortPart, 1, kMostSortParts);
  std::vector<size_t> bounds;
  for (size_t p = 0; p <= parts; ++p) bounds.push_back(names.size() * p / parts);
  auto at = [&](size_t bound) { return names.begin() + static_cast<std::ptrdiff_t>(bounds[bound]); };
  inOrder(parts, [&](size_t p) { std::sort(at(p), at(p + 1), InIndexOrder); }, [](size_t) {});
  for (size_t width = 1; width < parts; width *= 2) {
    const size_t merges = (parts + 2 * width - 1) / (2 * width);
    inOrder(merges, [&](size_t m) {
      size_t first = 2 * width * m;
      size_t middle = std::min(first + width, parts);
      size_t last = std::min(first + 2 * width, parts);
      std::inplace_merge(at(first), at(middle), at(last), InIndexOrder);
    }, [](size_t) {});
  }
}

/// Every declaration of the project in the index's order of its key and, under one key, in
/// the project's order. The keys stand in `keys`, one after another.
std::vector<DeclaredName> SortedDeclarations(const ProjectFacts& facts, const ProjectUses& uses, std::string& keys,
                                             const OrderedWork& inOrder) {
  size_t length = 0;
  for (const SourceFacts& source : facts.sources) {
    for (const SourceDecl& decl : source.decls) length += decl.name.size();
  }
  // Reserved whole first: the views taken into it stay where they point.
  keys.reserve(length);
  std::vector<DeclaredName> names;
  names.reserve(uses.FirstDecl(facts.sources.size()));
  for (size_t s = 0; s < facts.sources.size(); ++s) {
    ProjectNumber decl = uses.FirstDecl(s);
    for (const SourceDecl& d : facts.sources[s].decls) {
      size_t start = keys.size();
      for (char c : d.name) keys.push_back(static_cast<char>(AsciiUpper(static_cast<unsigned char>(c))));
      std::string_view key = std::string_view(keys).substr(start);
      names.push_back(DeclaredName{key, PrefixOf(key), decl++, static_cast<uint32_t>(s)});
    }
  }
  SortInParts(names, inOrder);
  return names;
}

/// Some entries' lines as the writer makes them: their text one after the other, and where
/// each line begins with how it follows the line before. The page headers are not in it:
/// where they fall is known once the lines before are written.
struct EntryLines {
  enum Kind : uint64_t {
    kEntry,      // an entry's first line, which wants room for the entry on its page
    kNameBreak,  // the line behind a long name, never the first of a page
    kBreak,      // a line that goes on with the entry, opening a new page when one is full
  };
  static constexpr int kKindBits = 2;

  void Begin(Kind kind) { lines.push_back(uint64_t{text.size()} << kKindBits | kind); }

  std::string text;
  std::vector<uint64_t> lines;
};

/// The entries of the index, each a run of declarations of one key, and their text.
class EntryFormatter {
 public:
  EntryFormatter(const ProjectFacts& facts, const ProjectUses& uses, const RunSettings& settings)
      : facts_(facts), uses_(uses), lineWidth_(LineWidth(settings)) {
    // Shown once each: a name is written for every use in its file.
    for (const SourceFacts& source : facts.sources) {
      shownSources_.push_back(ShownName(source.path));
      std::vector<std::string>& files = shownFiles_.emplace_back();
      for (const std::string& file : source.files) files.push_back(ShownName(file));
    }
  }

  /// The lines of the entry of `declarations`, appended to `out`.
  void Format(std::span<const DeclaredName> declarations, EntryLines& out) const {
    out.Begin(EntryLines::kEntry);
    std::string_view key = declarations.front().key;
    for (char c : key) out.text.push_back(AsciiLower(c));
    if (key.size() > kIndexNameWidth) {
      out.Begin(EntryLines::kNameBreak);
      out.text.append(kIndexNameWidth, ' ');
    } else {
      out.text.append(kIndexNameWidth - key.size(), ' ');
    }
    for (size_t i = 0; i < declarations.size(); ++i) {
      if (i > 0) Break(out, kDeclarationIndent);
      WriteDeclaration(declarations[i], out.text);
      WriteUses(uses_.Of(declarations[i].decl), out);
    }
  }

 private:
  static void Break(EntryLines& out, int indent) {
    out.Begin(EntryLines::kBreak);
    out.text.append(static_cast<size_t>(indent), ' ');
  }

  void WriteDeclaration(const DeclaredName& name, std::string& text) const {
    const SourceDecl& decl = facts_.sources[name.source].decls[name.decl - uses_.FirstDecl(name.source)];
    WritePlace(name.source, decl.file, decl.line, text);
    text.push_back(' ');
    text.append(KindName(decl.kind));
  }

  /// The uses, a group for each source they stand in with its path on a line of its own,
  /// then as many on a line as fit the width, one blank between two.
  void WriteUses(std::span<const ProjectNumber> uses, EntryLines& out) const {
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
        Break(out, kGroupIndent);
        out.text.append(shownSources_[holder]);
        Break(out, kUseIndent);
        column = kUseIndent;
      } else if (column + 1 + width > lineWidth_) {
        Break(out, kUseIndent);
        column = kUseIndent;
      } else {
        out.text.push_back(' ');
        ++column;
      }
      WritePlace(holder, ref.file, ref.line, out.text);
      out.text.push_back(kMarkChars[static_cast<int>(ref.mark)]);
      column += width;
    }
  }

  void WritePlace(size_t source, int32_t file, int64_t line, std::string& text) const {
    text.append(FilePath(source, file));
    text.push_back(kLineSeparator);
    char digits[kNumberDigits];
    auto [end, fault] = std::to_chars(digits, digits + kNumberDigits, line);
    text.append(digits, end);
  }

  /// The path of the source's file `file`, as its run numbers them; the source's own where
  /// the facts name no such file.
  const std::string& FilePath(size_t source, int32_t file) const {
    const std::vector<std::string>& files = shownFiles_[source];
    if (file < 1 || static_cast<size_t>(file) > files.size()) return shownSources_[source];
    return files[static_cast<size_t>(file) - 1];
  }

  /// Room for an int64_t in decimal, its sign too.
  static constexpr size_t kNumberDigits = 24;

  const ProjectFacts& facts_;
  const ProjectUses& uses_;
  const int64_t lineWidth_;
  std::vector<std::string> shownSources_;
  std::vector<std::vector<std::string>> shownFiles_;
};

/// Ends a line of an entry where no page begins.
void EndEntryLine(Run& run) {
  run.listing->EndLine();
  ++run.state.linesOnPage;
}

/// Writes made lines to the listing, with the page headers where a page is full.
void WriteLines(const EntryLines& lines, Run& run) {
  TextWriter& listing = *run.listing;
  bool open = false;
  for (size_t i = 0; i < lines.lines.size(); ++i) {
    uint64_t line = lines.lines[i];
    size_t begin = static_cast<size_t>(line >> EntryLines::kKindBits);
    size_t end = i + 1 < lines.lines.size() ? static_cast<size_t>(lines.lines[i + 1] >> EntryLines::kKindBits)
                                            : lines.text.size();
    switch (static_cast<EntryLines::Kind>(line & ((1 << EntryLines::kKindBits) - 1))) {
      case EntryLines::kEntry:
        if (open) EndEntryLine(run);
        MakeRoomForEntry(run);
        open = true;
        break;
      case EntryLines::kNameBreak:
        EndEntryLine(run);
        break;
      case EntryLines::kBreak:
        // The line's indent stands in its text.
        BreakIndexLine(run, 0);
        break;
    }
    listing.Write(std::string_view(lines.text).substr(begin, end - begin));
  }
  if (open) EndEntryLine(run);
}

/// The entries in pieces of about this many declarations and uses, each made at once.
constexpr size_t kPieceWork = size_t{1} << 15;

/// The first entry of each piece, and behind them all the end.
std::vector<size_t> PieceStarts(const std::vector<size_t>& entries, std::span<const DeclaredName> names,
                                const ProjectUses& uses) {
  std::vector<size_t> starts;
  size_t work = kPieceWork;
  for (size_t e = 0; e + 1 < entries.size(); ++e) {
    if (work >= kPieceWork) {
      starts.push_back(e);
      work = 0;
    }
    for (size_t d = entries[e]; d < entries[e + 1]; ++d) work += 1 + uses.Of(names[d].decl).size();
  }
  starts.push_back(entries.empty() ? 0 : entries.size() - 1);
  return starts;
}

}  // namespace

void WriteProjectIndex(const ProjectFacts& facts, Run& run, const OrderedWork& inOrder) {
  const ProjectUses uses(facts);
  const EntryFormatter formatter(facts, uses, run.settings);
  std::string keys;
  const OrderedWork work = inOrder ? inOrder : OrderedWork(RunInOrder);
  const std::vector<DeclaredName> names = SortedDeclarations(facts, uses, keys, work);
  // Each entry's first declaration, and behind them the end.
  std::vector<size_t> entries;
  for (size_t d = 0; d < names.size(); ++d) {
    if (d == 0 || names[d].key != names[d - 1].key) entries.push_back(d);
  }
  entries.push_back(names.size());
  const std::vector<size_t> pieces = PieceStarts(entries, names, uses);
  std::vector<EntryLines> made(pieces.size() - 1);
  auto make = [&](size_t p) {
    for (size_t e = pieces[p]; e < pieces[p + 1]; ++e) {
      formatter.Format(std::span(names).subspan(entries[e], entries[e + 1] - entries[e]), made[p]);
    }
  };
  run.state.linesOnPage = run.settings.pageLength;
  const int64_t pagesBefore = run.state.pageNumber;
  auto write = [&](size_t p) {
    // Taken out whole, so that its text goes when written: an empty string assigned over
    // it would keep its room.
    const EntryLines lines = std::move(made[p]);
    WriteLines(lines, run);
  };
  work(made.size(), make, write);
  if (run.state.pageNumber == pagesBefore) PageHeader(run);
}

}  // namespace vinta
