#include "scan/include_texts.h"

#include <string>

#include "platform/shown_name.h"

namespace vinta {

const IncludeTexts& TextsOf(IncludeForm form) {
  static const IncludeTexts kDollar{"$include(", ")", "include(", ") not possible"};
  static const IncludeTexts kParenStar{"(*$I ", " *)   -   ", "Include( ", " ) not possible"};
  static const IncludeTexts kBrace{"{$I ", " }  -   ", "include(", ") not possible"};
  switch (form) {
    case IncludeForm::Dollar:
      return kDollar;
    case IncludeForm::ParenStar:
      return kParenStar;
    case IncludeForm::Brace:
      break;
  }
  return kBrace;
}

void ReportIncludeFailure(Run& run, const IncludeTexts& texts, std::string_view name, int32_t file, int64_t line,
                          const FaultPlace& place, IncludeRefusal why) {
  std::string text = std::string(texts.failBefore);
  text.append(ShownName(name)).append(texts.failAfter);
  run.console().WriteLine(text);
  if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::Include, file, line, text);
  if (run.faults != nullptr) run.faults->OnFault(place, text);
  if (why != IncludeRefusal::PastBound || !run.includeBound.FirstRefusal()) return;
  run.console().WriteLine(kIncludeBoundMet);
  if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::Include, file, line, kIncludeBoundMet);
  if (run.faults != nullptr) run.faults->OnFault(place, kIncludeBoundMet);
}

}  // namespace vinta
