#pragma once
// The run as JSON Lines: one object a line, each with its "type": the header, then in the
// order the run meets them the files, the references and the diagnostics; at the end the
// keywords, the index entries and the counts.

#include <array>
#include <deque>
#include <memory>
#include <span>

#include "forms/form_base.h"
#include "forms/slot_texts.h"
#include "forms/spill_queue.h"

namespace vinta {

class JsonForm : public FormBase {
 public:
  using FormBase::FormBase;

  void Begin() override;
  void OnToken(const Token& token) override;
  void OnMarksFinal(std::span<const FinalMark> marks) override;
  void OnIncludeOpened(std::string_view path, int32_t sourcePlace) override;
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  void OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) override;
  void End(int64_t sourceLines) override;

 private:
  /// A reference told held: its record waits in behind_ without its mark field, which
  /// goes in at `at` once the mark is final.
  struct HeldMark {
    const void* held;  // as the reference was told
    uint64_t at;
    RefMark mark;
    bool final;
  };
  /// How many references told final may wait in held_ behind one that is not, before
  /// they are taken to resolved_.
  static constexpr size_t kMostFinalHeld = 70;

  /// The mark of a reference behind the first of held_ that is final already.
  struct ResolvedMark {
    uint64_t at;
    RefMark mark;
  };
  static constexpr size_t kResolvedSize = sizeof(uint64_t) + 1;

  /// The reference that `token`, an identifier, makes: written, or kept waiting.
  void OnReference(const Token& token);
  /// `spelling`, read by `code`, as the inside of a JSON string, in escaped_.
  std::string_view Escaped(std::string_view spelling, LineCode code);
  /// Writes the records that wait, up to the first reference whose mark a colon may still
  /// change, or all of them.
  void WriteFinalRefs(bool all = false);
  /// Takes the references of held_ behind its first whose marks are final by now to
  /// resolved_, in the order of their places, so that held_ holds little more than the
  /// references still held (a full queue of dialects 1 to 5 lets go of its last reference
  /// whenever a name comes, while its first stay).
  void Resolve();
  /// The first of resolved_ in nextResolved_; false when there is none.
  bool NextResolved();
  /// Reads the first of resolved_, which holds one, into nextResolved_.
  void ReadResolved();
  /// Moves what waits in behind_ up to `end` to the form's text.
  void MoveBehind(uint64_t end);
  /// The record written from `start` on waits when references before it wait.
  void WaitBehindRefs(size_t start);
  /// The record of a reference, at once or behind those that wait; `held` when its own mark
  /// may still change, `mark` naming the reference.
  void PutRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column, int32_t includeFile,
              int64_t includeLine, bool held, HeldMark mark);
  /// PutRef for a record that waits.
  void WaitRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column, int32_t includeFile,
               int64_t includeLine, bool held, HeldMark mark);
  /// The record of a reference whose mark is final; `spelling` is made of "$", blanks and
  /// the characters of names, none of which JSON escapes.
  void WriteRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column,
                int32_t includeFile, int64_t includeLine);
  /// The record of WriteRef, appended to the form's text; the place in it where its mark
  /// field begins.
  size_t AppendRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column, int32_t includeFile,
                 int64_t includeLine);
  /// FPC and DELPHI: the ref record of the name `token`, at once or waiting.
  void OnListedName(const Token& token);
  /// The file record of `file`, number `number`.
  void WriteFileRecord(int64_t number, const FormFile& file);
  /// ',"include_path":...,"include_line":...' for file `file` (from 1) and its line.
  void AppendIncludePlace(int32_t file, int64_t line);
  /// True when `text` holds name characters alone: nothing in it needs escaping.
  static bool IsNameSpelling(std::string_view text);

  /// `{"type":"ref","name":"NAME","spelling":"` for the identifier in `slot`.
  std::string_view RefOpening(int32_t slot);
  /// `","file":FILE,"line":LINE,"column":` for `line` of `file`, with room behind it for
  /// CopyBlocks.
  std::string_view LineFields(uint32_t file, uint64_t line);

  // The references whose marks may still change, oldest first, and the records behind the
  // oldest of them, which wait for it.
  std::deque<HeldMark> held_;
  size_t finalHeld_ = 0;  // of held_, those told final
  // Dialects 1 to 5: the marks of references taken from held_, in the order of their
  // places, a ResolvedMark each (kResolvedSize bytes), and the first of them once read.
  SpillQueue resolved_{fileSystem_, FormName()};
  ResolvedMark nextResolved_{};
  bool haveResolved_ = false;
  uint64_t lastResolved_ = 0;
  FormText resolvedBytes_;
  SpillQueue behind_{fileSystem_, FormName()};
  // A "$" and the name that follows it on a later line, with room behind for WriteRef.
  FormText dollarSpelling_;
  SlotTexts refOpenings_;
  FormText escaped_;
  // The fields of the line of the last ref record: most lines hold more than one.
  std::array<char, 64 + kBlockSlack> fields_{};
  size_t fieldsSize_ = 0;
  uint32_t fieldsFile_ = 1;
  uint64_t fieldsLine_ = 0;
};

}  // namespace vinta
