#include "report/write_index.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/number_field.h"
#include "platform/shown_name.h"
#include "report/index_line.h"
#include "report/line_texts.h"
#include "source/file_lines.h"
#include "source/page_header.h"

namespace vinta {

namespace {

constexpr int kCountWidth = 8;

void EndIndexLine(Run& run) {
  run.listing->EndLine();
  ++run.state.linesOnPage;
}

void WriteFileTable(Run& run) {
  const std::vector<std::string>& paths = run.state.filePaths;
  if (paths.size() < 2) return;
  TextWriter& listing = *run.listing;
  for (size_t i = 0; i < paths.size(); ++i) {
    MakeRoomForEntry(run);
    listing.WriteRight(static_cast<int64_t>(i + 1), kLineNumberWidth);
    listing.Put(' ');
    listing.Write(ShownName(paths[i]));
    EndIndexLine(run);
  }
  EndIndexLine(run);
}

/// Writes the reference `ref` of any file and line.
void WriteReference(Run& run, NumberField& shown, const PlacedRef& ref) {
  TextWriter& listing = *run.listing;
  char mark = kMarkChars[static_cast<int>(ref.mark)];
  if (ref.file == 1) {
    ShowNumber(shown, ref.line);
    listing.Write(shown, mark);
  } else {
    WriteInNumberField(listing, FileLineText(ref.file, ref.line));
    listing.Put(mark);
  }
}

// How each kind of kept reference is read: a RefNode stands in the source, its lines
// ascending.
inline uint32_t KeptLine(const RefNode& node) { return node.Line(); }
inline RefMark KeptMark(const RefNode& node) { return node.Mark(); }
inline bool InSource(const RefNode&) { return true; }
inline bool Ascending(std::span<const RefNode>) { return true; }
inline uint32_t KeptLine(const FileRef& ref) { return ref.line; }
inline RefMark KeptMark(const FileRef& ref) { return ref.mark; }
inline bool InSource(const FileRef& ref) { return ref.file == 1; }
inline bool Ascending(std::span<const FileRef>) { return false; }

/// The text of a line below the limit of a RefWriter from the table made once.
struct TableText {
  const uint64_t* words;
  char* operator()(char* place, uint32_t line, RefMark mark) const { return LineTexts::Write(words, place, line, mark); }
};
/// The text of a line below the limit of a RefWriter counted up from the line before.
struct CountedText {
  NumberWord shown;
  char* operator()(char* place, uint32_t line, RefMark mark) {
    ShowNumber(shown, line);
    return LineTexts::WriteText(place, shown.text, shown.length, mark);
  }
};

/// Writes the references of an entry: those in the source on a line below `limit` with
/// `text(place, line, mark)`, which writes at most eight bytes at `place` and returns the
/// place behind them, in groups straight into the listing's room, without a test of the
/// room or the line between two of them; any other by WriteReference. The groups end
/// where a line is full and where the room or a run of references ends (bench cases
/// ref-groups, fpc-index-in-room). A run of ascending lines whose last is below the limit
/// is written without a test between two references.
template <class Text>
class RefWriter final : public RefRunVisitor {
 public:
  RefWriter(Run& run, const IndexSource& source, uint32_t limit, Text text)
      : run_(run), source_(source), limit_(limit), text_(text) {}
  void OnRun(std::span<const RefNode> refs) override { Write(refs); }
  void OnRun(std::span<const FileRef> refs) override { Write(refs); }

 private:
  /// How many nodes ahead of the one written the index asks for.
  template <class Node>
  static constexpr size_t kRefsAhead = kPrefetchBytes / sizeof(Node);

  template <class Node>
  void Write(std::span<const Node> run) {
    // Kept in locals while the run is written: the listing's bytes might otherwise be
    // taken to overwrite them, and each read again between two references.
    const uint32_t limit = limit_;
    const bool tested = !Ascending(run) || KeptLine(run.back()) >= limit;
    Text text = text_;
    int32_t onLine = onLine_;
    TextWriter& listing = *run_.listing;
    const int32_t columns = run_.settings.columns;
    const Node* refs = run.data();
    size_t count = run.size();
    while (count > 0) {
      WrapReferenceLine(run_, onLine, static_cast<int>(kIndexNameWidth));
      size_t group = ReferenceGroup(count, onLine, columns);
      char* place = listing.Room(kReferenceRoom);
      size_t done = 0;
      // The nodes were written long before and wait in memory, not in a cache: asked for
      // 512 bytes ahead (bench cases index-prefetch, index-prefetch-compiler).
      if (!tested) {
        for (; done < group; ++done) {
          __builtin_prefetch(refs + done + kRefsAhead<Node>);
          place = text(place, KeptLine(refs[done]), KeptMark(refs[done]));
        }
      } else {
        for (; done < group && InSource(refs[done]) && KeptLine(refs[done]) < limit; ++done) {
          __builtin_prefetch(refs + done + kRefsAhead<Node>);
          place = text(place, KeptLine(refs[done]), KeptMark(refs[done]));
        }
      }
      listing.Commit(place);
      if (done == 0) {
        WriteReference(run_, shown_, PlacedOf(source_, refs[0]));
        done = 1;
      }
      onLine += static_cast<int32_t>(done);
      refs += done;
      count -= done;
    }
    text_ = text;
    onLine_ = onLine;
  }

  Run& run_;
  const IndexSource& source_;
  const uint32_t limit_;
  Text text_;
  int32_t onLine_ = 0;
  NumberField shown_;
};

void WriteReferences(Run& run, const IndexSource& source, int32_t entry, const LineTexts& texts) {
  if (texts.Made()) {
    RefWriter<TableText> writer(run, source, texts.Count(), TableText{texts.Words()});
    return source.VisitRefRuns(entry, writer);
  }
  uint32_t limit = NumberWord::Fits(0, kLineNumberWidth) ? NumberWord::kLimit : 0;
  RefWriter<CountedText> writer(run, source, limit, CountedText{});
  source.VisitRefRuns(entry, writer);
}

void WriteEntry(Run& run, const IndexSource& source, int32_t entry, const LineTexts& texts, std::string& room) {
  MakeRoomForEntry(run);
  WriteEntryName(run, source.Name(entry, room));
  WriteReferences(run, source, entry, texts);
  EndIndexLine(run);
}

void WriteKeywordStatistics(Run& run, const IndexSource& source) {
  TextWriter& listing = *run.listing;
  PageHeader(run);
  for (const KeywordCount& keyword : source.UsedKeywords()) {
    listing.Write(keyword.name);
    if (keyword.name.size() < kIndexNameWidth) listing.Blanks(static_cast<int>(kIndexNameWidth - keyword.name.size()));
    listing.WriteRight(keyword.count, kCountWidth);
    listing.EndLine();
  }
}

}  // namespace

void StepIndexPages(Run& run) {
  RunState& s = run.state;
  const RunSettings& settings = run.settings;
  const IndexSource& source = run.Index();
  s.linesOnPage = settings.pageLength;
  std::string room;
  for (int32_t e : source.IndexOrder()) {
    if (s.linesOnPage > settings.pageLength - 3) PageHeader(run);
    if (source.Name(e, room).size() > kIndexNameWidth) ++s.linesOnPage;
    // WriteReferences ends a line before a reference when `columns` stand on it already:
    // with 0 columns before the first reference alone, with fewer never.
    int64_t count = source.RefCount(e);
    int64_t breaks = settings.columns > 0 ? (count - 1) / settings.columns : settings.columns == 0 ? 1 : 0;
    for (int64_t b = 0; b < breaks; ++b) {
      ++s.linesOnPage;
      if (settings.pageLength != 0 && s.linesOnPage % settings.pageLength == 0) PageHeader(run);
    }
    ++s.linesOnPage;
  }
  if (settings.keywordStats) PageHeader(run);
}

void WriteNameText(TextWriter& listing, const NameKey& text) {
  for (char c : text) listing.Put(AsciiLower(c));
}

void WriteIndex(Run& run) {
  const IndexSource& source = run.Index();
  run.state.linesOnPage = run.settings.pageLength;
  WriteFileTable(run);
  const LineTexts texts(run.state.sourceLines);
  std::string room;
  for (int32_t e : source.IndexOrder()) WriteEntry(run, source, e, texts, room);
  if (run.settings.keywordStats) WriteKeywordStatistics(run, source);
}

}  // namespace vinta
