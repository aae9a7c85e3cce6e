#pragma once
// A form made of what a run tells beside its text (the declarations, the names, the files
// opened): the tokens, the lines and the Console's reports are nothing to it.

#include <cstdint>
#include <string_view>

#include "run/form_writer.h"

namespace vinta {

class TextlessForm : public FormWriter {
 public:
  void Begin() override {}
  void OnToken(const Token&) override {}
  void OnSourceLine(std::string_view, int64_t) override {}
  void OnIncludeLine(std::string_view, int64_t) override {}
  void OnIncludeOpened(std::string_view, int32_t) override {}
  void OnIncludeClosed() override {}
  void OnListedLine(int32_t, int64_t, std::string_view) override {}
  void OnDiagnostic(DiagnosticKind, int32_t, int64_t, std::string_view) override {}
  using FormWriter::OnDiagnostic;
};

}  // namespace vinta
