#include "main/block_check.h"

#include <string>

namespace vinta {

namespace {

/// Width of the line number in both reports.
constexpr int kReportedLineWidth = 6;

/// `message` and the current line on the Console, and to the form as `kind`.
void Report(RunState& state, Console& console, FormWriter* form, const char* message,
            DiagnosticKind kind) {
  console.Write(message);
  console.WriteNumber(state.lineNumber, kReportedLineWidth);
  console.EndLine();
  if (form == nullptr) return;
  std::string number = std::to_string(state.lineNumber);
  std::string text(message);
  if (number.size() < kReportedLineWidth) text.append(kReportedLineWidth - number.size(), ' ');
  form->OnDiagnostic(kind, state.lineNumber, text + number);
}

}  // namespace

void BracketCheck(RunState& state, Console& console, FormWriter* form) {
  if (state.beginDepth > 0 && state.bracketDepth != 0) {
    Report(state, console, form, kBracketMessage, DiagnosticKind::Bracket);
    state.bracketDepth = 0;
  }
}

void ActOnBlockWord(RunState& state, Console& console, BlockWord word, FormWriter* form) {
  switch (word) {
    case BlockWord::None:
      break;
    case BlockWord::Begin:
      // Raised first, so brackets left open in the declarations are reported here.
      ++state.beginDepth;
      BracketCheck(state, console, form);
      break;
    case BlockWord::End:
      if (state.recordDepth > 0) {
        --state.recordDepth;
      } else if (state.beginDepth > 0) {
        BracketCheck(state, console, form);
        --state.beginDepth;
      } else {
        Report(state, console, form, kBlockMessage, DiagnosticKind::BlockStructure);
      }
      break;
    case BlockWord::ClosesBrackets:
      BracketCheck(state, console, form);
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
