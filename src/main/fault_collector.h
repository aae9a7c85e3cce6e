#pragma once
// A project source's faults, each kept with its path from the project's root and as the
// run opened it, for the project's Console and its GNU messages.

#include <string>
#include <string_view>
#include <vector>

#include "facts/project_path.h"
#include "facts/source_facts.h"
#include "run/fault_listener.h"

namespace vinta {

class FaultCollector : public FaultListener {
 public:
  /// Keeps the faults in `faults`, which must outlive the collector; paths below `root`
  /// are named from there.
  FaultCollector(std::vector<SourceFault>& faults, std::string root, std::string outputStem)
      : faults_(&faults), root_(std::move(root)), outputStem_(std::move(outputStem)) {}

  void OnFault(const FaultPlace& place, std::string_view text) override {
    faults_->push_back(SourceFault{PathBelow(place.path, root_), outputStem_, place.line, place.column,
                                   std::string(text), std::string(place.path)});
  }
  bool AnyWritten() const override { return !faults_->empty(); }

 private:
  std::vector<SourceFault>* faults_;
  std::string root_;
  std::string outputStem_;
};

}  // namespace vinta
