#pragma once
// The open blocks of FPC and DELPHI: a stack, END closing the innermost, with the bracket
// test and the two block reports; conditional directives keep copies of it, so that the
// structure follows the first branch of each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "run/fault_listener.h"
#include "run/form_writer.h"

namespace vinta {

inline constexpr char kCommentMessage[] = "??? comment not closed, opened at line:";
/// Conditionals open at once whose branches are followed; real sources nest a few deep.
inline constexpr size_t kConditionDepth = 4096;

enum class Block : uint8_t { Statement, Asm, Try, Repeat, Case, Structure, Section };

/// The token that structure words look back on: "=", ":", OF or another.
enum class Behind : uint8_t { Other, Equal, Colon, Of };
/// A structure word seen behind "=", ":" or OF, before the token that tells whether it
/// opens a block; or a routine's heading word in a statement part, before the token that
/// tells a routine's heading from an anonymous method.
enum class Pending : uint8_t { None, Start, Ancestors, AfterAncestors, Routine };

/// What the scanner has seen of a structure word and its neighbours: kept with the blocks,
/// so that a branch that ends between the word and the token that decides it
/// (`packed {$ifdef X} object {$else} record {$endif}`) is followed as the first.
struct StructureLookahead {
  Behind behind = Behind::Other;
  Pending pending = Pending::None;
  bool afterColon = false;    // behind ":": ">", "," or ";" makes it a generic constraint
  bool isClass = false;       // CLASS: OF makes it a class reference
  bool forwardable = false;   // ";" makes it a forward declaration
  bool typeHelper = false;    // TYPE seen: HELPER opens a block
  int32_t ancestorDepth = 0;  // the bracket depth outside its list of ancestors
  int32_t routineDepth = 0;   // the bracket depth around a routine's heading word
  bool anonymousBody = false;  // an anonymous method's heading read: its BEGIN comes
};

/// Where a report points: the line as the listing numbers it; for a fault listener also
/// the file's path as opened and the byte of the stored line where the token begins.
struct LinePlace {
  int32_t file;
  int64_t line;
  int64_t column = 1;
  std::string_view path;
};


class BlockStack {
 public:
  /// Reports go to `console` and, when one is written, to `form`, and when one is told, to
  /// `faults`.
  BlockStack(Console& console, FormWriter* form, FaultListener* faults = nullptr)
      : console_(&console), form_(form), faults_(faults) {}

  /// The innermost block is one whose names are uses: a statement, try, asm, case or repeat
  /// block or a unit section.
  bool InStatements() const { return !blocks_.empty() && blocks_.back() != Block::Structure; }
  /// Such a block other than an asm block: brackets are tested and CASE opens a block.
  bool InStatementPart() const { return InStatements() && blocks_.back() != Block::Asm; }
  bool InAsm() const { return !blocks_.empty() && blocks_.back() == Block::Asm; }
  /// The innermost block is a statement, try, repeat or case block: a routine's heading
  /// cannot begin there.
  bool InBody() const { return InStatementPart() && blocks_.back() != Block::Section; }
  /// How many blocks are open.
  int32_t Depth() const { return static_cast<int32_t>(blocks_.size()); }
  bool Innermost(Block block) const { return !blocks_.empty() && blocks_.back() == block; }
  /// True after the final END: no block checks from there on.
  bool Finished() const { return finished_; }

  void Open(Block block) { blocks_.push_back(block); }
  /// END: closes the innermost block, or reports one that END may not close.
  void End(const LinePlace& at);
  /// The source's END followed by ".": closes the innermost block; reports when a block is
  /// still open behind it, when it closed a structure, or, in a program, when it finds none
  /// open. No block checks follow.
  void FinalEnd(const LinePlace& at, bool program);
  /// An END followed by "." in an include file: closes the innermost block, if any, without
  /// a report; the checks go on.
  void IncludedFinalEnd() {
    if (!finished_ && !blocks_.empty()) Close();
  }
  /// A report at `at`, and no block is open any more: what was open cannot be right (a
  /// routine's heading in a body, IMPLEMENTATION behind an open type).
  void Abandon(const LinePlace& at);
  /// IMPLEMENTATION: reports and empties the stack when a block is open.
  void Implementation(const LinePlace& at) {
    if (!finished_ && !blocks_.empty()) Abandon(at);
  }
  /// BEGIN of an anonymous method: its body's brackets count from 0, and the depth
  /// `outerDepth` of those around it comes back at its END.
  void OpenAnonymousBody(int32_t outerDepth);
  /// UNTIL: closes the innermost repeat block, or reports.
  void Until(const LinePlace& at);
  /// FINALIZATION: ends an open INITIALIZATION and opens its own section.
  void Finalization();

  /// Inside a statement part, brackets still open are reported once and forgotten.
  void BracketCheck(const LinePlace& at);
  /// True when BracketCheck would report: only then is its place worth making.
  bool BracketReportDue() const { return bracketDepth != 0 && !finished_ && InStatementPart(); }
  int32_t bracketDepth = 0;
  /// FPC: comments of one kind nest.
  bool nestedComments = false;
  StructureLookahead lookahead;

  /// Writes `message` and the line right-aligned in 6 as one Console line; tells the form
  /// of it as `kind`.
  void Report(std::string_view message, DiagnosticKind kind, const LinePlace& at);

  /// {$IF}, {$IFDEF}, {$IFNDEF} and {$IFOPT}.
  void OpenCondition();
  /// {$ELSE} and {$ELSEIF}: on from the copy kept at the opening.
  void NextBranch();
  /// {$ENDIF} and {$IFEND}: on with what the first branch left.
  void CloseCondition();

 private:
  /// An open anonymous method's body: its place in the stack and the depth around it.
  struct AnonymousBody {
    size_t block;
    int32_t outerDepth;
  };
  struct Snapshot {
    std::vector<Block> blocks;
    std::vector<AnonymousBody> anonymous;
    int32_t bracketDepth;
    bool nestedComments;
    StructureLookahead lookahead;
  };
  struct Condition {
    Snapshot opening;
    bool branched = false;
    Snapshot firstBranch;
  };
  Snapshot Take() const { return Snapshot{blocks_, anonymous_, bracketDepth, nestedComments, lookahead}; }
  /// Closes the innermost block; the brackets around an anonymous method's body come back.
  void Close();
  void Restore(const Snapshot& snapshot);

  Console* console_;
  FormWriter* form_;
  FaultListener* faults_;
  std::vector<Block> blocks_;
  std::vector<AnonymousBody> anonymous_;
  std::vector<Condition> conditions_;
  size_t unfollowedConditions_ = 0;  // opened past kConditionDepth
  bool finished_ = false;
};

}  // namespace vinta
