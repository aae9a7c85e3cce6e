#pragma once
// What a project keeps of one source's run, gathered as the run tells it: the collector is
// the run's NameFactsListener, DeclarationListener, UnitListener and FaultListener at once,
// and hands over the source's SourceFacts when the run has ended.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "facts/decl_places.h"
#include "facts/path_index.h"
#include "facts/source_facts.h"
#include "run/declaration_listener.h"
#include "run/fault_listener.h"
#include "run/name_facts_listener.h"
#include "run/unit_listener.h"
#include "symbols/name_table.h"

namespace vinta {

class FactsCollector final : public NameFactsListener,
                             public DeclarationListener,
                             public UnitListener,
                             public FaultListener {
 public:
  /// `table` is the run's, which gives each name's key by its entry.
  explicit FactsCollector(const NameTable& table) : table_(&table) {}

  void OnNameFacts(const NameFacts& facts) override;
  void OnDeclaration(const Declaration& declaration) override;
  void OnUsedUnit(const UsedUnit& unit) override;
  void OnObjPasMode() override;
  void OnFault(const FaultPlace& place, std::string_view text) override;
  bool AnyWritten() const override { return !facts_.faults.empty(); }

  /// The facts gathered, the collector left empty. `filePaths` are the files the run
  /// listed, the source first, as opened; `sourceLines` the source's own lines; a path
  /// below the directory `projectRoot` is named from there. The path and outputs' name
  /// inside the project, and whether the run ended, are the caller's to set.
  SourceFacts Finish(const std::vector<std::string>& filePaths, int64_t sourceLines, std::string_view projectRoot);

 private:
  /// The name of the table's entry `index` in the source's names, entered when new; -1
  /// for a number.
  int32_t NameOf(int32_t index);
  /// Gives the name `name` the spelling of its declaration, unless it has one already.
  void Spell(int32_t name, const std::string& spelling);
  int32_t ScopeOf(std::string_view scope);
  /// The declaration told at the place of `declaration`, or -1.
  int32_t DeclAt(const Declaration* declaration) const;

  const NameTable* table_;
  SourceFacts facts_;
  static constexpr int32_t kNumber = -1;
  static constexpr int32_t kNotMet = -2;
  /// By the table's entry, the name in facts_.names, kNumber or kNotMet.
  std::vector<int32_t> nameOfEntry_;
  /// By name, whether its spelling is one the source shows (a declaration's), not its key.
  std::vector<bool> spelled_;
  PathIndex scopeIds_;
  int32_t lastScope_ = -1;
  DeclPlaces declAt_;
  /// By ref, its reference in the table: a colon read behind a name may change its mark
  /// after the name was told, so the mark is taken when the facts are handed over.
  std::vector<const FileRef*> marks_;
};

}  // namespace vinta
