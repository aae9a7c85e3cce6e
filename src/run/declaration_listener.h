#pragma once
// Where the declarations of FPC and DELPHI are told as the run reads them, for the outputs
// that write them. Nothing listens in the listing run.

#include "symbols/declaration.h"

namespace vinta {

class DeclarationListener {
 public:
  virtual ~DeclarationListener() = default;
  /// `declaration` was read: told once, when its kind is known, in the order of the text.
  virtual void OnDeclaration(const Declaration& declaration) = 0;
};

}  // namespace vinta
