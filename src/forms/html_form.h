#pragma once
// The run as one HTML page: the listing in one block per page, each line with its anchor
// and its names linked to their index entries; the index with a link per reference; the
// keyword statistics; the summary. Lines are written once the tokens on them are known.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "forms/form_base.h"
#include "forms/slot_texts.h"
#include "forms/spill_queue.h"
#include "forms/told_facts.h"

namespace vinta {

class HtmlForm : public FormBase {
 public:
  using FormBase::FormBase;

  void Begin() override;
  void OnToken(const Token& token) override;
  void OnTokenOpened(const Token& token) override { openToken_ = token; }
  void OnPage(int64_t page) override { page_ = page; }
  void OnSourceLine(std::string_view text, int64_t number) override;
  void OnNameFacts(const NameFacts& facts) override;
  void OnListedLine(int32_t file, int64_t line, std::string_view text) override;
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  void OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) override;
  void End(int64_t sourceLines) override;

 private:
  enum class Style : uint8_t { Link, Reserved, Comment, String };
  /// A styled part of a line: from `first` to `last`, places in the held line.
  struct Span {
    int32_t first;
    int32_t last;
    Style style;
    int32_t slot;
    int32_t facts = -1;  // a name's: its NameShown in its line, or -1
  };
  /// What a name that declares or resolves shows: a title (its kind and path), and for a
  /// use the line of its declaration, which it links to.
  struct NameShown {
    uint32_t titleAt;  // in the line's titles
    uint32_t titleSize;
    int32_t targetFile;
    int64_t targetLine;  // 0 for a declaration: it links to its index entry
    /// A target in another page of a project: the href of that page, in the line's titles.
    uint32_t pageAt = 0;
    uint32_t pageSize = 0;
  };
  /// A name painted whose facts are not told yet: the listed line and its span.
  struct AwaitedName {
    const void* named;
    int64_t line;
    size_t span;
  };
  /// A declaration, for the index: the entry of its name, its place and kind.
  struct DeclaredRef {
    int32_t slot;
    int32_t file;
    int64_t line;
    DeclKind kind;
  };
  /// The text of a listed line, with room behind it so that any part of it may be copied
  /// in blocks (CopyBlocks).
  struct LineText {
    // Lines of FPC and DELPHI are not cut: the room grows to the longest line met, and a
    // room above kKeptRoom goes when its line is written.
    std::vector<char> bytes;
    size_t size = 0;
    void assign(std::string_view text) {
      if (text.size() + kBlockSlack > bytes.size()) bytes.resize(text.size() + kBlockSlack);
      std::memcpy(bytes.data(), text.data(), text.size());
      size = text.size();
    }
    std::string_view View() const { return {bytes.data(), size}; }
  };
  /// A listed line not yet written: a comment or a string begun on it may still be open.
  /// In FPC and DELPHI `number` counts every line listed, include files' among them, and
  /// a line naming an included file has no numberText: its text is the file's path.
  struct WaitingLine {
    int64_t number;
    int64_t page;
    std::string numberText;
    LineText text;
    std::vector<Span> spans;
    std::vector<std::string> diagnostics;
    std::vector<NameShown> shown;
    std::string titles;
    int32_t file = 1;
    int64_t fileLine = 0;  // FPC and DELPHI: the line in its file
    size_t depth = 0;      // FPC and DELPHI: of its file in the chain of includes
    bool anchored = true;  // false for a file's line listed again: its anchor stands before
  };
  /// A diagnostic of the summary as it waits in diagnostics_: the file, the line and the
  /// size of its text, then the text.
  struct DiagnosticHead {
    int32_t file;
    int64_t line;
    uint32_t size;
  };
  /// The summary's item of each diagnostic, read back from diagnostics_.
  void WriteDiagnostics();

  WaitingLine* Waiting(int64_t number);
  /// A new waiting line numbered `number` holding `text` at the end of the ring, on the
  /// current page.
  WaitingLine& NewWaitingLine(int64_t number, std::string_view text);
  /// True when the ring holds as many lines or bytes as it may.
  bool RingFull() const { return waitingCount_ >= kMostWaiting || waitingBytes_ >= kMostWaitingBytes; }
  /// Called when the ring is full, before line `line` of file `file` at `depth` in the
  /// chain of includes is listed (FPC and DELPHI): writes every waiting line that no token
  /// can paint any more, the token being read painted over the lines it has covered; then,
  /// should the ring still be more than half full (in FPC and DELPHI a directive's line
  /// waits for the names behind the directive while its include file is listed), the
  /// oldest lines as they are painted so far.
  void Settle(size_t depth, int32_t file, int64_t line);
  /// Paints the lines that the token being read covers so far: its first line from its
  /// first place, the lines behind whole; in FPC and DELPHI the lines of file `file` at
  /// `depth`.
  void PaintOpenToken(size_t depth, int32_t file);
  /// FPC and DELPHI: the waiting line of line `line` of file `file`, the one listed last.
  WaitingLine* WaitingOf(int32_t file, int64_t line);
  /// FPC and DELPHI: paints the token, whose lines stand in its file's order.
  void OnListedToken(const Token& token);
  /// FPC and DELPHI: writes the waiting lines that no token can paint any more, told a
  /// token of line `line` of file `file`, at `depth` in the chain of includes.
  void WriteCompleteLines(size_t depth, int32_t file, int64_t line);
  /// The line number and anchor of a line of an include file, or one listed again.
  void AppendFileLineNumber(const WaitingLine& line);
  void Paint(int64_t line, int32_t first, int32_t last, Style style, int32_t slot = -1);
  /// Writes the waiting lines, all or all but the last.
  void WriteLines(bool all);
  /// Writes the oldest waiting line and lets it go.
  void WriteOldest();
  /// Closes the page block open, if any, and opens that of `page` with its header.
  void OpenPage(int64_t page);
  void WriteLine(const WaitingLine& line);
  void WriteIndex();
  /// The link of a reference in the index.
  void AppendIndexRef(const PlacedRef& ref);
  /// That of a reference to a line of an include file ("2:117*"), or to a line whose number
  /// is longer than kIndexDigits, in pieces.
  void AppendFileIndexRef(const PlacedRef& ref);
  /// FPC and DELPHI: the numbers and paths of the files, when a file was included.
  void WriteFileTable();
  void WriteKeywords();
  void WriteSummary();
  void AppendLineLink(int64_t line, int32_t file = 1);

  /// With the facts of names told: the name just painted on listed line `line` waits for
  /// its facts, or takes them when they came before it.
  void AwaitFacts(int64_t line, int32_t first, int32_t slot, const void* named);
  /// Gives the span `span` of listed line `line`, the name of `slot`, what its facts show.
  void ShowFacts(int64_t line, size_t span, int32_t slot, const NameFacts& facts);
  /// A name's link, with its facts' title and target when it has them.
  void AppendShownLink(const WaitingLine& line, const Span& span, std::string_view gap, std::string_view part,
                       bool plain);
  /// The href of the project's page `page` from this one, made once a page in a row.
  std::string_view PageHrefOf(std::string_view page);
  /// The index reference just written is a declaration of kind `kind`: said inside its link.
  void AppendDeclaredKind(DeclKind kind);

  /// The id of the index entry of the identifier in `slot`, one that no other name has.
  void AppendEntryId(FormText& t, int32_t slot) const;
  /// `<a href="#ID">` for the identifier in `slot`.
  std::string_view LinkOpening(int32_t slot);
  /// `gap`, then `name` linked to the index entry in `slot`.
  void AppendLink(std::string_view gap, int32_t slot, std::string_view name);

  // The waiting lines, oldest first, in a ring that grows when it is full: a line keeps its
  // room for the next one, so that it costs no allocation once the run is going.
  std::vector<WaitingLine> ring_ = std::vector<WaitingLine>(kFirstRing);
  size_t oldest_ = 0;
  size_t waitingCount_ = 0;
  // Its size is a power of two, so that a place is found with a mask, not a division.
  // The mask is kept, not found from the ring's size by a division (bench case ring-mask).
  WaitingLine& WaitingAt(size_t i) { return ring_[(oldest_ + i) & ringMask_]; }
  size_t ringMask_ = kFirstRing - 1;
  // The bound of the ring, so that its memory never depends on how far apart two tokens
  // stand (a comment or blank lines over millions of lines): lines and the bytes of their
  // text.
  static constexpr size_t kMostWaiting = size_t{1} << 13;
  static constexpr size_t kMostWaitingBytes = size_t{4} << 20;
  static constexpr size_t kKeptRoom = size_t{64} << 10;
  size_t waitingBytes_ = 0;
  // The token being read, told open; its `line` is 0 between tokens.
  Token openToken_{TokenKind::Name, 0, 0, 0, -1};
  SlotTexts linkOpenings_;
  static constexpr size_t kFirstRing = 64;
  // The summary comes last: its diagnostics wait, however many there are, without filling
  // the memory (bench case diagnostics-spill).
  SpillQueue diagnostics_{fileSystem_, FormName()};
  // The digits of the line of the last index reference, in a block copied whole: an
  // entry's next reference mostly stands on the same line or the next (bench
  // case index-digits).
  static constexpr size_t kIndexDigits = 16;
  std::array<char, kMostWideDigits> indexDigits_{};
  size_t indexCount_ = 0;
  int64_t indexLine_ = -1;  // none yet
  int64_t openPage_ = 0;
  /// The listing's page opened last.
  int64_t page_ = 0;
  /// The number of the source line told last, as the listing shows it.
  NumberField shown_;
  // FPC and DELPHI: the lines listed, and for each file the last line given its anchor.
  int64_t listed_ = 0;
  std::vector<int64_t> anchoredLines_;
  // With the facts of names told: names painted before their facts, oldest first; facts
  // told before the token of their name; the declarations met.
  const bool namesTold_ = head_.namesTold;
  std::deque<AwaitedName> awaited_;
  ToldFacts early_;
  std::vector<DeclaredRef> declared_;
  // In a project: the page a use linked to last, and its href.
  std::string hrefPage_;
  std::string href_;
};

}  // namespace vinta
