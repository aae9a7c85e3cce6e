#pragma once
// The BEGIN/END nesting and the bracket balance, with their two Console reports.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "run/fault_listener.h"
#include "run/form_writer.h"
#include "run/run_state.h"
#include "scan/scan_state.h"
#include "symbols/block_word.h"

namespace vinta {

inline constexpr char kBlockMessage[] = "??? error in blockstructure, detected at line:";
inline constexpr char kBracketMessage[] = "??? error in bracket structure, detected at line: ";

/// Inside BEGIN..END, brackets still open are reported once and forgotten; the report names
/// the run's current line. A form and a
/// fault listener, when given, are told of each report as well, the listener of the token
/// at `position` of the line being read.
void BracketCheck(ScanState& scan, const RunState& state, Console& console, FormWriter* form = nullptr,
                  FaultListener* faults = nullptr, int32_t position = 1);
/// Acts on a reserved word at `position` that plays `word`.
void ActOnBlockWord(ScanState& scan, const RunState& state, Console& console, BlockWord word,
                    FormWriter* form = nullptr, FaultListener* faults = nullptr, int32_t position = 1);

/// A block or bracket report: `message` and the line's label right-aligned in six.
std::string BlockReportText(std::string_view message, std::string_view label);

}  // namespace vinta
