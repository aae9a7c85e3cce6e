#pragma once
// A whole run in the process on arbitrary source bytes, for the run fuzzer and for the test
// that replays its corpus. The first four bytes choose the dialect, a few options, the heap
// budget and failing streams; the rest is the source, then up to two include files, each
// behind a line "=====". The source reaches them as A.INC and B.INC (and FUZZ/C.INC beside
// it); INC.DIR is a directory.
//
//   byte 0: dialect (value % 7); value / 7 sets a small heap budget when byte 1 asks for one
//   byte 1: 01 INCLUDE OFF, 02 KEYWORDS OFF, 04 HEADDER OFF, 08 XRAY ON, 10 TITLE given,
//           20 an old listing exists, 40 the question is refused, 80 a small heap
//   byte 2: PAGELGT (value % 72 - 4); value / 72 the form: 1 HTML, 2 JSON, else the listing
//   byte 3: COLUMNS (low five bits % 24 - 2), 20 the listing's writes fail,
//           40 standard output fails, 80 the screen fails

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/text_code.h"
#include "main/main_program.h"
#include "testing/test_machine.h"

namespace vinta::fuzz {

namespace run_input {

inline constexpr std::string_view kSeparator = "\n=====\n";
inline constexpr size_t kSettingBytes = 4;
inline constexpr const char* kDialectNames[] = {"TURBO",  "PASCAL86", "K-ZEP", "ZEP8000",
                                                "ZEP286", "FPC",      "DELPHI"};
inline constexpr int kDialects = 7;
// The table alone needs more than 57120 bytes; the steps reach from too little for it to
// room for a few hundred names.
inline constexpr int64_t kSmallHeapBase = 57000;
inline constexpr int64_t kSmallHeapStep = 300;
inline constexpr char kOldListing[] = "old listing\r\n";
/// The form that byte 2 chooses: its FORMAT value, the listing's name and how it ends.
struct FuzzedForm {
  const char* format;
  const char* listing;
  std::string_view ending;
};
inline constexpr FuzzedForm kForms[] = {
    {"LISTING", "FUZZ/MAIN.VNL", ""},
    {"HTML", "FUZZ/MAIN.HTML", "</html>\n"},
    {"JSON", "FUZZ/MAIN.JSONL", "}\n"},
    {"LISTING", "FUZZ/MAIN.VNL", ""},
};
inline const FuzzedForm& FormOf(const uint8_t* settings) { return kForms[settings[2] / 72]; }

inline std::vector<std::string> SplitParts(std::string_view rest) {
  std::vector<std::string> parts;
  while (parts.size() < 2) {
    size_t cut = rest.find(kSeparator);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut + kSeparator.size());
  }
  parts.emplace_back(rest);
  return parts;
}

inline std::vector<std::string> Arguments(const uint8_t* settings) {
  uint8_t bits = settings[1];
  std::vector<std::string> arguments{"FUZZ/MAIN.PAS"};
  arguments.push_back(std::string("-PASCAL:") + kDialectNames[settings[0] % kDialects]);
  if (bits & 0x01) arguments.push_back("-INCLUDE:OFF");
  if (bits & 0x02) arguments.push_back("-KEYWORDS:OFF");
  if (bits & 0x04) arguments.push_back("-HEADDER:OFF");
  if (bits & 0x08) arguments.push_back("-XRAY:ON");
  if (bits & 0x10) arguments.push_back("-TITLE:a fuzzed title");
  // Short and odd page lengths and column counts, zero and negative ones among them.
  arguments.push_back("-PAGELGT:" + std::to_string(static_cast<int>(settings[2] % 72) - 4));
  arguments.push_back("-COLUMNS:" + std::to_string(static_cast<int>((settings[3] & 0x1f) % 24) - 2));
  arguments.push_back(std::string("-FORMAT:") + FormOf(settings).format);
  return arguments;
}

}  // namespace run_input

/// An exit code that the program may end with.
inline bool KnownExitCode(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 100:
    case 101:
      return true;
    default:
      return false;
  }
}

/// Runs one input; the promise it broke, or nullptr when all held.
inline const char* RunOneInput(const uint8_t* data, size_t size) {
  using namespace run_input;
  if (size < kSettingBytes) return nullptr;
  uint8_t bits = data[1];
  uint8_t faults = data[3];
  std::vector<std::string> parts = SplitParts(
      std::string_view(reinterpret_cast<const char*>(data) + kSettingBytes, size - kSettingBytes));

  TestMachine machine(Arguments(data));
  machine.files.AddDirectory("FUZZ");
  machine.files.AddFile("FUZZ/MAIN.PAS", parts[0]);
  if (parts.size() > 1) machine.files.AddFile("A.INC", parts[1]);
  if (parts.size() > 2) machine.files.AddFile("B.INC", parts[2]);
  machine.files.AddFile("FUZZ/C.INC", "const c = 1;\n");
  machine.files.AddDirectory("INC.DIR");
  // An existing listing: the question is asked, and answered yes or no.
  const FuzzedForm& form = FormOf(data);
  if (bits & 0x20) machine.files.AddFile(form.listing, kOldListing);
  machine.keyboard = ScriptedKeyboard({(bits & 0x40) ? 'n' : 'y'});
  if (bits & 0x80) machine.heap = HeapBudget(kSmallHeapBase + kSmallHeapStep * (data[0] / kDialects));
  if (faults & 0x20) machine.files.FailWrites();
  machine.out.failing = (faults & 0x40) != 0;
  machine.screen.failing = (faults & 0x80) != 0;

  int code = RunProgram(machine.services);
  if (!KnownExitCode(code)) return "unknown exit code";
  bool refused = (bits & 0x20) && (bits & 0x40);
  if (code == 0 && !refused && !machine.files.Has(form.listing)) {
    return "a completed run left no listing";
  }
  if (code == 0 && !refused && !form.ending.empty()) {
    std::string text = machine.files.Content(form.listing);
    if (CodeOf(text) == LineCode::CodePage) return "a form that is not UTF-8";
    if (!text.ends_with(form.ending)) return "a form without its end";
  }
  // A failing Console may stop a run after its listing was put in place.
  bool consoleFails = (faults & 0xc0) != 0;
  if ((code != 0 || refused) && (bits & 0x20) && !consoleFails &&
      machine.files.Content(form.listing) != kOldListing) {
    return "a run that did not complete changed the old listing";
  }
  if (machine.files.Content("FUZZ/MAIN.PAS") != parts[0]) return "the source changed";
  return nullptr;
}

}  // namespace vinta::fuzz
