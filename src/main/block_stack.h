#pragma once
// The open blocks of FPC and DELPHI: a stack, END closing the innermost, with the bracket
// test and the two block reports; conditional directives keep copies of it, so that the
// structure follows the first branch of each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "run/form_writer.h"

namespace vinta {

inline constexpr char kCommentMessage[] = "??? comment not closed, opened at line:";

enum class Block : uint8_t { Statement, Asm, Try, Repeat, Case, Structure, Section };

/// The token that structure words look back on: "=", ":", OF or another.
enum class Behind : uint8_t { Other, Equal, Colon, Of };
/// A structure word seen behind "=", ":" or OF, before the token that tells whether it
/// opens a block.
enum class Pending : uint8_t { None, Start, Ancestors, AfterAncestors };

/// What the scanner has seen of a structure word and its neighbours: kept with the blocks,
/// so that a branch that ends between the word and the token that decides it
/// (`packed {$ifdef X} object {$else} record {$endif}`) is followed as the first.
struct StructureLookahead {
  Behind behind = Behind::Other;
  Pending pending = Pending::None;
  bool afterColon = false;    // behind ":": ">" or "," makes it a generic constraint
  bool isClass = false;       // CLASS: OF makes it a class reference
  bool forwardable = false;   // ";" makes it a forward declaration
  bool typeHelper = false;    // TYPE seen: HELPER opens a block
  int32_t ancestorDepth = 0;  // the bracket depth outside its list of ancestors
};

/// Where a report points: the line as the listing numbers it.
struct LinePlace {
  int32_t file;
  int64_t line;
};


class BlockStack {
 public:
  /// Reports go to `console` and, when one is written, to `form`.
  BlockStack(Console& console, FormWriter* form) : console_(&console), form_(form) {}

  /// The innermost block is one whose names are uses: a statement, try, asm, case or repeat
  /// block or a unit section.
  bool InStatements() const { return !blocks_.empty() && blocks_.back() != Block::Structure; }
  /// Such a block other than an asm block: brackets are tested and CASE opens a block.
  bool InStatementPart() const { return InStatements() && blocks_.back() != Block::Asm; }
  bool InAsm() const { return !blocks_.empty() && blocks_.back() == Block::Asm; }
  bool Innermost(Block block) const { return !blocks_.empty() && blocks_.back() == block; }
  /// True after the final END: no block checks from there on.
  bool Finished() const { return finished_; }

  void Open(Block block) { blocks_.push_back(block); }
  /// END: closes the innermost block, or reports one that END may not close.
  void End(const LinePlace& at);
  /// The END followed by ".": closes the innermost block, if any, without a report.
  void FinalEnd();
  /// UNTIL: closes the innermost repeat block, or reports.
  void Until(const LinePlace& at);
  /// FINALIZATION: ends an open INITIALIZATION and opens its own section.
  void Finalization();

  /// Inside a statement part, brackets still open are reported once and forgotten.
  void BracketCheck(const LinePlace& at);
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
  struct Snapshot {
    std::vector<Block> blocks;
    int32_t bracketDepth;
    bool nestedComments;
    StructureLookahead lookahead;
  };
  struct Condition {
    Snapshot opening;
    bool branched = false;
    Snapshot firstBranch;
  };
  Snapshot Take() const { return Snapshot{blocks_, bracketDepth, nestedComments, lookahead}; }
  void Restore(const Snapshot& snapshot);

  Console* console_;
  FormWriter* form_;
  std::vector<Block> blocks_;
  std::vector<Condition> conditions_;
  bool finished_ = false;
};

}  // namespace vinta
