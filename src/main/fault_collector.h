#pragma once
// A project source's faults, kept with their places for the project's Console.

#include <string>
#include <string_view>

#include "facts/source_facts.h"
#include "run/fault_listener.h"

namespace vinta {

class FaultCollector : public FaultListener {
 public:
  explicit FaultCollector(SourceFacts& facts) : facts_(&facts) {}

  void OnFault(const FaultPlace& place, std::string_view text) override {
    facts_->faults.push_back(SourceFault{std::string(place.path), facts_->outputStem, place.line, place.column,
                                         std::string(text)});
  }
  bool AnyWritten() const override { return !facts_->faults.empty(); }

 private:
  SourceFacts* facts_;
};

}  // namespace vinta
