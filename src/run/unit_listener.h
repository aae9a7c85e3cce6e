#pragma once
// What the declaration reader of FPC and DELPHI tells of a unit's place among units: the
// units its uses clauses name, and whether its mode brings in ObjPas. A project resolves
// names across units by them.

#include <cstdint>
#include <string_view>

namespace vinta {

struct UsedUnit {
  std::string_view name;  // as spelled, a dotted name whole: "Vendor.Lib"
  bool implementation;    // named by the implementation section's clause
  int32_t file;
  int64_t line;
  int32_t column;  // of its first character in the line as listed, from 1
};

class UnitListener {
 public:
  virtual ~UnitListener() = default;
  /// A unit of a uses clause, in the order of the text. Valid during the call only.
  virtual void OnUsedUnit(const UsedUnit& unit) = 0;
  /// The mode the source is compiled in implies ObjPas (objfpc, delphi, delphiunicode;
  /// DELPHI's default): told once, before the first name it may concern.
  virtual void OnObjPasMode() = 0;
};

}  // namespace vinta
