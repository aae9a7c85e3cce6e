/*
 * Supplies the wording around an include file's name and sends failure reports to the Console and,
 * where present, to the form and the fault listener.
 */
#include "scan/include_texts.h"

#include <string>

#include "platform/shown_name.h"

namespace vinta {

// The texts are static, so the returned reference stays valid for as long as the program runs.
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
  auto report = [&](std::string_view text) {
    run.console().WriteLine(text);
    if (run.form != nullptr) run.form->OnDiagnostic(DiagnosticKind::Include, file, line, text);
    if (run.faults != nullptr) run.faults->OnFault(place, text);
  };
  report(std::string(texts.failBefore) + ShownName(name) + std::string(texts.failAfter));
  // FirstRefusal is asked only after a PastBound refusal. The extra message goes through the same
  // lambda and so reaches the listeners as well.
  if (why == IncludeRefusal::PastBound && run.includeBound.FirstRefusal()) report(kIncludeBoundMet);
}

}  // namespace vinta
