/*
 * Tells which part a name plays in the block structure by comparing its upper-case key with a
 * short constant table. NameTable asks when it enters a name and keeps the answer in the entry, so
 * the linear search is not repeated when the name is met again. A separate list marks structured
 * types that can be declared forward.
 */
#include "symbols/name_role.h"

#include <array>
#include <utility>

namespace vinta {

namespace {

using RoleOfWord = std::pair<std::string_view, NameRole>;

// The order here has no effect on the answer, as no word occurs twice. Each word must be in
// capitals and no longer than kLongestRoleWord, or NameRoleOf does not find it.
constexpr std::array kRoles = {
    RoleOfWord{"BEGIN", NameRole::Begin},
    RoleOfWord{"END", NameRole::End},
    RoleOfWord{"ASM", NameRole::Asm},
    RoleOfWord{"TRY", NameRole::Try},
    RoleOfWord{"EXCEPT", NameRole::Clause},
    RoleOfWord{"FINALLY", NameRole::Clause},
    RoleOfWord{"REPEAT", NameRole::Repeat},
    RoleOfWord{"UNTIL", NameRole::Until},
    RoleOfWord{"CASE", NameRole::Case},
    RoleOfWord{"RECORD", NameRole::Structure},
    RoleOfWord{"OBJECT", NameRole::Structure},
    RoleOfWord{"CLASS", NameRole::ClassStructure},
    RoleOfWord{"INTERFACE", NameRole::Structure},
    RoleOfWord{"DISPINTERFACE", NameRole::Structure},
    RoleOfWord{"OBJCCLASS", NameRole::Structure},
    RoleOfWord{"OBJCPROTOCOL", NameRole::Structure},
    RoleOfWord{"OBJCCATEGORY", NameRole::Structure},
    RoleOfWord{"CPPCLASS", NameRole::Structure},
    RoleOfWord{"INITIALIZATION", NameRole::Initialization},
    RoleOfWord{"FINALIZATION", NameRole::Finalization},
    RoleOfWord{"THEN", NameRole::ClosesBrackets},
    RoleOfWord{"ELSE", NameRole::ClosesBrackets},
    RoleOfWord{"DO", NameRole::ClosesBrackets},
    RoleOfWord{"OF", NameRole::Of},
    RoleOfWord{"TYPE", NameRole::Type},
    RoleOfWord{"HELPER", NameRole::Helper},
    RoleOfWord{"PACKED", NameRole::Packed},
    RoleOfWord{"BITPACKED", NameRole::Packed},
    RoleOfWord{"SEALED", NameRole::ClassModifier},
    RoleOfWord{"ABSTRACT", NameRole::ClassModifier},
    RoleOfWord{"EXTERNAL", NameRole::ClassModifier},
    RoleOfWord{"NAME", NameRole::ClassModifier},
    RoleOfWord{"VAR", NameRole::Var},
    RoleOfWord{"ON", NameRole::On},
    RoleOfWord{"UNIT", NameRole::UnitName},
    RoleOfWord{"PROGRAM", NameRole::UnitName},
    RoleOfWord{"LIBRARY", NameRole::UnitName},
    RoleOfWord{"IMPLEMENTATION", NameRole::Implementation},
    RoleOfWord{"PROCEDURE", NameRole::Routine},
    RoleOfWord{"FUNCTION", NameRole::Routine},
    RoleOfWord{"CONSTRUCTOR", NameRole::Routine},
    RoleOfWord{"DESTRUCTOR", NameRole::Routine},
    RoleOfWord{"IN", NameRole::In},
};

// This is 14 characters, which IMPLEMENTATION reaches too. A longer word added to kRoles would
// never be found unless this limit grows with it.
constexpr size_t kLongestRoleWord = std::string_view("INITIALIZATION").size();

// These share the role Structure with RECORD and OBJECT, so the role alone cannot tell them apart;
// CLASS is known by a role of its own.
constexpr std::array<std::string_view, 6> kForwardable = {"INTERFACE",    "DISPINTERFACE", "OBJCCLASS",
                                                          "OBJCPROTOCOL", "OBJCCATEGORY",  "CPPCLASS"};

}  // namespace

NameRole NameRoleOf(std::string_view key) {
  // Asked once for each name entered, never for a name found again; no word with a part is
  // longer than INITIALIZATION.
  if (key.size() > kLongestRoleWord) return NameRole::None;
  // Every word with a part begins with a letter; of the names entered, the numbers do not
  // (bench case role-letters).
  if (key.empty() || key[0] < 'A' || key[0] > 'Z') return NameRole::None;
  for (const RoleOfWord& role : kRoles) {
    if (role.first == key) return role.second;
  }
  // Reserved words such as ARRAY and WHILE end here too: being a keyword and having a role are
  // separate matters.
  return NameRole::None;
}

bool IsForwardable(std::string_view key) {
  for (std::string_view word : kForwardable) {
    if (word == key) return true;
  }
  return false;
}

}  // namespace vinta
