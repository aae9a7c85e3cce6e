#pragma once
// The Console's faults once more on standard error, a line each, in the form that editors,
// build tools and CI annotations read: PATH:LINE:COLUMN: warning: TEXT.

#include <string>
#include <string_view>

#include "platform/console.h"
#include "run/fault_listener.h"

namespace vinta {

class GnuMessages : public FaultListener {
 public:
  explicit GnuMessages(Console& console) : console_(&console) {}

  void OnFault(const FaultPlace& place, std::string_view text) override;
  bool AnyWritten() const override { return written_; }

 private:
  Console* console_;
  bool written_ = false;
};

/// The Console's text of a fault without its marks ("???", "*****") and the blanks that pad
/// it: "??? error in blockstructure, detected at line:    45" gives
/// "error in blockstructure, detected at line: 45".
std::string GnuText(std::string_view consoleText);

/// The whole line for `text` about `place`, with its line end.
std::string GnuLine(const FaultPlace& place, std::string_view text);

}  // namespace vinta
