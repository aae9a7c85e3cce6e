#pragma once
// The run as JSON Lines: one object a line, each with its "type": the header, then in the
// order the run meets them the files, the references and the diagnostics; at the end the
// keywords, the index entries and the counts.

#include <array>
#include <deque>
#include <memory>

#include "forms/form_base.h"
#include "forms/slot_texts.h"

namespace vinta {

class JsonForm : public FormBase {
 public:
  using FormBase::FormBase;

  void Begin() override;
  void OnToken(const Token& token) override;
  void OnSourceLine() override {}
  void OnIncludeOpened(std::string_view path) override;
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  void OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) override;
  void End() override;

 private:
  /// A record that waits for the mark of a reference before it to be final: a reference,
  /// whose own mark may still change, or with neither node a record written already.
  struct WaitingRef {
    const RefNode* node;
    const FileRef* fileRef;  // FPC and DELPHI
    int32_t slot;
    int32_t column;
    int32_t includeFile;  // 0 in the source
    int64_t includeLine;
    // In heldText_: the spelling, or the whole record when there is no node.
    uint32_t textStart;
    uint32_t textSize;
  };

  /// The reference that `token`, an identifier, makes: written, or kept waiting.
  void OnReference(const Token& token);
  /// `spelling`, read by `code`, as the inside of a JSON string, in escaped_.
  std::string_view Escaped(std::string_view spelling, LineCode code);
  /// Writes the records of the waiting references whose marks are final, in order.
  void WriteFinalRefs();
  void WriteRef(const WaitingRef& ref) {
    std::string_view text(heldText_.data() + ref.textStart, ref.textSize);
    if (ref.node != nullptr) {
      Ref made = run_.table.RefOf(*ref.node);
      return WriteRef(PlacedRef{made.line, 1, made.mark}, ref.slot, text, ref.column, ref.includeFile, ref.includeLine);
    }
    if (ref.fileRef != nullptr) return WriteRef(run_.names.RefOf(*ref.fileRef), ref.slot, text, ref.column, 0, 0);
    text_.append(text);
    WriteOutSometimes();
  }
  /// The record written from `start` on waits when references before it wait.
  void WaitBehindRefs(size_t start);
  /// Keeps `first` and `second`, one behind the other, for a waiting record; sets its place.
  void HoldText(WaitingRef& ref, std::string_view first, std::string_view second);
  /// Lets heldText_ go when no record waits.
  void ReleaseText();
  /// The record of a reference whose mark is final; `spelling` is made of "$", blanks and
  /// the characters of names, none of which JSON escapes.
  void WriteRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column,
                int32_t includeFile, int64_t includeLine);
  /// FPC and DELPHI: the ref record of the name `token`, at once or waiting.
  void OnListedName(const Token& token);
  /// True while a colon may still mark the reference of `ref`: it is in the PendingQueue.
  bool MayChange(const WaitingRef& ref) const;
  /// True when the PendingQueue is empty.
  bool NoneHeld() const { return run_.state.pendingCount == 0 && run_.state.heldRefs.empty(); }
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

  std::deque<WaitingRef> waiting_;
  // The texts of the waiting records, in their order: with a std::string each the JSON of
  // worst-case.pas, whose references wait in its blocks, took 207 M instructions, so 197 M.
  FormText heldText_;
  SlotTexts refOpenings_;
  FormText escaped_;
  // The fields of the line of the last ref record: most lines hold more than one.
  std::array<char, 64 + kBlockSlack> fields_{};
  size_t fieldsSize_ = 0;
  uint32_t fieldsFile_ = 1;
  uint64_t fieldsLine_ = 0;
};

}  // namespace vinta
