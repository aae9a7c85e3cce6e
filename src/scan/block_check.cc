#include "scan/block_check.h"

#include <string>

#include "source/stored_column.h"

namespace vinta {

namespace {

/// Width of the line number in both reports.
constexpr int kReportedLineWidth = 6;

/// `message` and the current line on the Console, and to the form as `kind`.
void Report(RunState& state, Console& console, FormWriter* form, FaultListener* faults, const char* message,
            DiagnosticKind kind) {
  console.Write(message);
  console.WriteNumber(state.lineNumber, kReportedLineWidth);
  console.EndLine();
  if (form == nullptr && faults == nullptr) return;
  std::string number = std::to_string(state.lineNumber);
  std::string text(message);
  if (number.size() < kReportedLineWidth) text.append(kReportedLineWidth - number.size(), ' ');
  text += number;
  if (form != nullptr) form->OnDiagnostic(kind, state.lineNumber, text);
  if (faults != nullptr) faults->OnFault(HeldPlace(state, state.faultPosition), text);
}

}  // namespace

void BracketCheck(RunState& state, Console& console, FormWriter* form, FaultListener* faults) {
  if (state.beginDepth > 0 && state.bracketDepth != 0) {
    Report(state, console, form, faults, kBracketMessage, DiagnosticKind::Bracket);
    state.bracketDepth = 0;
  }
}

void ActOnBlockWord(RunState& state, Console& console, BlockWord word, FormWriter* form, FaultListener* faults) {
  switch (word) {
    case BlockWord::None:
      break;
    case BlockWord::Begin:
      // Raised first, so brackets left open in the declarations are reported here.
      ++state.beginDepth;
      BracketCheck(state, console, form, faults);
      break;
    case BlockWord::End:
      if (state.recordDepth > 0) {
        --state.recordDepth;
      } else if (state.beginDepth > 0) {
        BracketCheck(state, console, form, faults);
        --state.beginDepth;
      } else {
        Report(state, console, form, faults, kBlockMessage, DiagnosticKind::BlockStructure);
      }
      break;
    case BlockWord::ClosesBrackets:
      BracketCheck(state, console, form, faults);
      break;
    case BlockWord::Record:
      ++state.recordDepth;
      break;
    case BlockWord::Case:
      // Outside BEGIN..END a CASE is a record's variant part, closed by the record's END.
      if (state.beginDepth > 0) ++state.recordDepth;
      break;
  }
}

}  // namespace vinta
