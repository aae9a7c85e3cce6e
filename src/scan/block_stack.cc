/*
 * Openers push blocks, and closers test the brackets before they pop, because the test depends on
 * which block is innermost. Once FinalEnd has set finished_, End, Until and BracketCheck do
 * nothing. Conditional directives save and restore the stack with its bracket depth and lookahead,
 * but not finished_ or reports already written.
 */
#include "scan/block_stack.h"

#include "scan/block_check.h"
#include "source/file_lines.h"

namespace vinta {

void BlockStack::Report(std::string_view message, DiagnosticKind kind, const LinePlace& at) {
  std::string text = BlockReportText(message, FileLineText(at.file, at.line));
  console_->Write(text);
  console_->EndLine();
  if (form_ != nullptr) form_->OnDiagnostic(kind, at.file, at.line, text);
  if (faults_ != nullptr) faults_->OnFault(FaultPlace{at.path, at.line, at.column}, text);
}

void BlockStack::End(const LinePlace& at) {
  if (finished_) return;
  BracketCheck(at);
  // REPEAT needs UNTIL, and a section ends at FINALIZATION or the final END; a refused END leaves
  // the stack as it was.
  if (blocks_.empty() || blocks_.back() == Block::Repeat || blocks_.back() == Block::Section) {
    return Report(kBlockMessage, DiagnosticKind::BlockStructure, at);
  }
  Close();
}

// The stack must not be empty. An anonymous body is recorded with the stack size before its BEGIN:
// recorded at 2, it is the third block, and the pop that brings the size back to 2 restores the
// outer bracket depth.
void BlockStack::Close() {
  blocks_.pop_back();
  if (!anonymous_.empty() && anonymous_.back().block == blocks_.size()) {
    bracketDepth = anonymous_.back().outerDepth;
    anonymous_.pop_back();
  }
}

void BlockStack::FinalEnd(const LinePlace& at, bool program) {
  if (finished_) return;
  finished_ = true;
  // A program's END. closes its main BEGIN; a unit's may close nothing.
  if (blocks_.empty()) {
    if (program) Report(kBlockMessage, DiagnosticKind::BlockStructure, at);
    return;
  }
  // Kept before the pop, since a structure closed by the final END is an error even when nothing
  // remains open.
  Block closed = blocks_.back();
  Close();
  if (!blocks_.empty() || closed == Block::Structure) Report(kBlockMessage, DiagnosticKind::BlockStructure, at);
}

void BlockStack::Abandon(const LinePlace& at) {
  Report(kBlockMessage, DiagnosticKind::BlockStructure, at);
  blocks_.clear();
  // Cleared along with the blocks: a leftover entry could match a later stack size in Close and
  // bring back a stale depth.
  anonymous_.clear();
}

void BlockStack::OpenAnonymousBody(int32_t outerDepth) {
  // Recorded before Open, so that the size is the index the body's block will get.
  anonymous_.push_back(AnonymousBody{blocks_.size(), outerDepth});
  bracketDepth = 0;
  Open(Block::Statement);
}

void BlockStack::Until(const LinePlace& at) {
  if (finished_) return;
  // Comes first, so a misplaced UNTIL can give a bracket report and then a block report.
  BracketCheck(at);
  if (!Innermost(Block::Repeat)) return Report(kBlockMessage, DiagnosticKind::BlockStructure, at);
  Close();
}

void BlockStack::Finalization() {
  // Were INITIALIZATION's section left open, the final END would close only one of two and report
  // the other.
  if (Innermost(Block::Section)) blocks_.pop_back();
  Open(Block::Section);
}

void BlockStack::BracketCheck(const LinePlace& at) {
  if (!BracketReportDue()) return;
  Report(kBracketMessage, DiagnosticKind::Bracket, at);
  bracketDepth = 0;
}

void BlockStack::Restore(const Snapshot& snapshot) {
  blocks_ = snapshot.blocks;
  anonymous_ = snapshot.anonymous;
  bracketDepth = snapshot.bracketDepth;
  nestedComments = snapshot.nestedComments;
  lookahead = snapshot.lookahead;
}

void BlockStack::OpenCondition() {
  // Each open conditional keeps copies of the stack: a source of endless openings would
  // fill memory. Past the depth they are counted, and their branches not followed.
  if (conditions_.size() >= kConditionDepth) {
    ++unfollowedConditions_;
    return;
  }
  conditions_.push_back(Condition{Take(), false, {}});
}

void BlockStack::NextBranch() {
  if (unfollowedConditions_ > 0 || conditions_.empty()) return;
  Condition& condition = conditions_.back();
  // Saved at the first {$ELSE} only; later branches must not replace it.
  if (!condition.branched) condition.firstBranch = Take();
  condition.branched = true;
  Restore(condition.opening);
}

void BlockStack::CloseCondition() {
  if (unfollowedConditions_ > 0) {
    --unfollowedConditions_;
    return;
  }
  if (conditions_.empty()) return;
  // With BEGIN in both branches, each starts from the same opening, and one block is open
  // afterwards, not two. Without an {$ELSE}, the current state simply carries on.
  if (conditions_.back().branched) Restore(conditions_.back().firstBranch);
  conditions_.pop_back();
}

}  // namespace vinta
