#pragma once
// The run as JSON Lines: one object a line, each with its "type": the header, then in the
// order the run meets them the files, the references and the diagnostics; at the end the
// keywords, the index entries and the counts.

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <tuple>

#include "forms/form_base.h"
#include "forms/slot_texts.h"
#include "forms/spill_queue.h"
#include "forms/told_facts.h"

namespace vinta {

class JsonForm : public FormBase {
 public:
  using FormBase::FormBase;

  void Begin() override;
  void OnToken(const Token& token) override;
  void OnMarksFinal(std::span<const FinalMark> marks) override;
  void OnIncludeOpened(std::string_view path, int32_t sourcePlace) override;
  void OnNameFacts(const NameFacts& facts) override;
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  void OnDiagnostic(DiagnosticKind kind, int32_t file, int64_t line, std::string_view text) override;
  void End(int64_t sourceLines) override;

 private:
  /// A reference told held: its record waits in behind_ without its mark field, which
  /// goes in at `at` once the mark is final.
  /// With the facts of names told, every reference whose facts are not known when its
  /// token comes waits so too: its facts' fields go in behind its mark field. A place for
  /// the decl records of the lines before (`decls`) waits among them, so that those stand
  /// behind the refs of their line.
  struct HeldMark {
    const void* held;  // as the reference was told
    uint64_t at;
    RefMark mark;
    bool final;
    bool decls = false;
    bool factsKnown = true;
    int32_t column = 0;     // of its ref record, for its decl record
    const void* named = nullptr;  // as its facts name it
    uint64_t fieldsEnd = 0;  // in factsText_: the end of its fields, then of its decl record
    uint64_t declEnd = 0;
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
  /// The ref record of a name whose facts are told: at once when its mark is final, its
  /// facts known and nothing waits; else waiting for what it lacks.
  void PutNamedRef(const PlacedRef& ref, int32_t slot, std::string_view spelling, int32_t column, const Token::Ref& made);
  /// The decl records gathered for the refs written come next, before a ref of another
  /// line or a record of another kind: at once, or in a place among the waiting records.
  void PlaceLineDecls();
  /// Moves the decl records gathered to the form's text.
  void MoveLineDecls();
  /// Queues the fields and decl record of `facts` for the reference waiting in `hole`.
  void QueueFacts(const NameFacts& facts, HeldMark& hole);
  /// Writes the facts' fields of a ref record whose column is `column` to `fields`, and its
  /// decl record, if it declares, to `decl`.
  void AppendFacts(const NameFacts& facts, int32_t column, FormText& fields, FormText& decl);
  /// The column, in characters, of the declaration `d` as its ref record gave it.
  int32_t DeclColumn(const Declaration& d) const;
  /// Writes the hole of the reference `hole` in front of held_, its mark and facts.
  void FillHole(const HeldMark& hole);
  /// Moves the bytes of factsText_ up to `end` to `out`, or to the form's text.
  void TakeFacts(uint64_t end, SpillQueue* out);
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
  // With the facts of names told: the number of references of held_ let go, and the number,
  // counted so, of the first whose facts are not known yet.
  const bool namesTold_ = head_.namesTold;
  uint64_t heldGone_ = 0;
  uint64_t firstUnknown_ = 0;
  ToldFacts early_;  // the facts told before the token of their name
  // The fields and decl records of references that wait, in their order; the decl records
  // of the refs written whose line may have more refs to come.
  SpillQueue factsText_{fileSystem_, FormName()};
  SpillQueue lineDecls_{fileSystem_, FormName()};
  // The scope field of the last ref with facts, and its path.
  std::string scope_;
  FormText scopeField_;
  FormText fieldsText_;
  FormText declText_;
  FormText moved_;
  // The file and line of the last ref record put.
  int32_t refFile_ = 0;
  int64_t refLine_ = -1;
  // The columns in characters of declarations on lines whose columns are not their bytes'.
  std::map<std::tuple<int32_t, int64_t, int32_t>, int32_t> declColumns_;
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
