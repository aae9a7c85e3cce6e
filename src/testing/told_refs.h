#pragma once
// A listener that keeps each reference the scanner tells and each mark it tells final, and
// checks them against the table once the scan has ended.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "run/token_listener.h"
#include "symbols/index_source.h"
#include "testing/test_machine.h"

namespace vinta {

class ToldRefs : public TokenListener {
 public:
  void OnToken(const Token& token) override {
    if (!token.identifier) return;
    told_.push_back(Told{token.slot, token.ref.line, token.ref.mark, token.ref.held});
    if (token.ref.held != nullptr) ++open_[token.ref.held];
  }
  void OnMarksFinal(std::span<const FinalMark> marks) override {
    for (const FinalMark& mark : marks) {
      if (open_[mark.held] != 1) faults_ += "told final without being held, or twice\n";
      --open_[mark.held];
      finals_[mark.held] = mark.mark;
    }
  }

  /// What differs between the references told, with their marks as told final, and those
  /// of `index`: an empty text when they agree and each reference told held was told final
  /// once.
  std::string Disagreements(const IndexSource& index) const {
    std::string faults = faults_;
    std::map<int32_t, std::vector<PlacedRef>> kept;
    std::map<int32_t, size_t> seen;
    for (const Told& told : told_) {
      if (!kept.contains(told.slot)) {
        ForEachPlacedRef(index, told.slot, [&](const PlacedRef& ref) { kept[told.slot].push_back(ref); });
      }
      size_t n = seen[told.slot]++;
      RefMark mark = told.mark;
      if (told.held != nullptr) {
        auto final = finals_.find(told.held);
        if (final == finals_.end()) {
          faults += "a held reference on line " + std::to_string(told.line) + " was never told final\n";
          continue;
        }
        mark = final->second;
      }
      const std::vector<PlacedRef>& refs = kept[told.slot];
      if (n >= refs.size() || refs[n].line != told.line || refs[n].mark != mark) {
        faults += "the reference on line " + std::to_string(told.line) + " differs from the table's\n";
      }
    }
    for (const auto& [slot, refs] : kept) {
      if (refs.size() != seen.at(slot)) faults += "the table holds references never told\n";
    }
    return faults;
  }

 private:
  struct Told {
    int32_t slot;
    int64_t line;
    RefMark mark;
    const void* held;
  };
  std::vector<Told> told_;
  std::map<const void*, int> open_;
  std::map<const void*, RefMark> finals_;
  std::string faults_;
};

/// Scans `h`'s source with a ToldRefs listening: what the references it told differ from
/// its table, an empty text when they agree.
inline std::string ScanDisagreements(ScanHarness& h) {
  ToldRefs told;
  h.run.tokenListener = &told;
  h.Scan();
  return told.Disagreements(h.run.Index());
}

}  // namespace vinta
