#include "scan/block_check.h"

#include <string>

#include "source/stored_column.h"

namespace vinta {

namespace {

/// Width of the line's label in both reports.
constexpr size_t kReportedLineWidth = 6;

/// `message` and the current line on the Console, and to the form as `kind`; to the fault
/// listener of the token at `position`.
void Report(const RunState& state, Console& console, FormWriter* form, FaultListener* faults, int32_t position,
            const char* message, DiagnosticKind kind) {
  console.Write(message);
  console.WriteNumber(state.lineNumber, kReportedLineWidth);
  console.EndLine();
  if (form == nullptr && faults == nullptr) return;
  std::string text = BlockReportText(message, std::to_string(state.lineNumber));
  if (form != nullptr) form->OnDiagnostic(kind, state.lineNumber, text);
  if (faults != nullptr) faults->OnFault(HeldPlace(state, position), text);
}

}  // namespace

std::string BlockReportText(std::string_view message, std::string_view label) {
  std::string text(message);
  if (label.size() < kReportedLineWidth) text.append(kReportedLineWidth - label.size(), ' ');
  text += label;
  return text;
}

void BracketCheck(ScanState& scan, const RunState& state, Console& console, FormWriter* form, FaultListener* faults,
                  int32_t position) {
  if (scan.beginDepth > 0 && scan.bracketDepth != 0) {
    Report(state, console, form, faults, position, kBracketMessage, DiagnosticKind::Bracket);
    scan.bracketDepth = 0;
  }
}

void ActOnBlockWord(ScanState& scan, const RunState& state, Console& console, BlockWord word, FormWriter* form,
                    FaultListener* faults, int32_t position) {
  switch (word) {
    case BlockWord::None:
      break;
    case BlockWord::Begin:
      // Raised first, so brackets left open in the declarations are reported here.
      ++scan.beginDepth;
      BracketCheck(scan, state, console, form, faults, position);
      break;
    case BlockWord::End:
      if (scan.recordDepth > 0) {
        --scan.recordDepth;
      } else if (scan.beginDepth > 0) {
        BracketCheck(scan, state, console, form, faults, position);
        --scan.beginDepth;
      } else {
        Report(state, console, form, faults, position, kBlockMessage, DiagnosticKind::BlockStructure);
      }
      break;
    case BlockWord::ClosesBrackets:
      BracketCheck(scan, state, console, form, faults, position);
      break;
    case BlockWord::Record:
      ++scan.recordDepth;
      break;
    case BlockWord::Case:
      // Outside BEGIN..END a CASE is a record's variant part, closed by the record's END.
      if (scan.beginDepth > 0) ++scan.recordDepth;
      break;
  }
}

}  // namespace vinta
