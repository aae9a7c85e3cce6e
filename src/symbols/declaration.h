#pragma once
// A declaration of FPC and DELPHI: the occurrence of a name that introduces it, its kind,
// its place and the scope it belongs to. The declaration reader tells them; the forms and
// the tags file write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace vinta {

enum class DeclKind : uint8_t {
  Program,
  Unit,
  Library,
  Package,
  Type,
  TypeParameter,
  Const,
  Var,
  Field,
  Label,
  Procedure,
  Function,
  Constructor,
  Destructor,
  Operator,
  Parameter,
  Property,
  EnumMember,
};

/// The kind as every output names it: "type", "type parameter", "enum member".
std::string_view KindName(DeclKind kind);

/// What a declaration stands directly inside, beside its unit.
enum class OwnerKind : uint8_t {
  Unit,       // the unit, program, library or package itself
  Structure,  // a class, object, record, interface or helper
  Routine,    // a procedure, function, method or operator (its parameters and locals)
};

struct Declaration {
  std::string name;   // as spelled
  DeclKind kind = DeclKind::Var;
  std::string scope;  // the path of its scope, names joined by ".": "fpjson.TJSONData"
  int32_t file = 1;   // as the run numbers its files: the source is 1
  int64_t line = 0;   // in that file
  int32_t column = 0; // of its first character in the line as listed, from 1
  bool body = false;  // a routine's heading followed by its body
  /// Declared in an implementation section: not visible outside its unit.
  bool implementation = false;
  OwnerKind owner = OwnerKind::Unit;
  /// A Structure's path inside its unit ("TJSONData", "TOuter.TInner"); a Routine's whole
  /// scope path ("fpjson.TJSONData.GetAsString"); empty for the unit.
  std::string ownerName;
};

}  // namespace vinta
