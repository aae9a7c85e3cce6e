#include "country/file_exists.h"

namespace vinta {

bool FileTester::FileExists(const std::string& name) const {
  if (name.empty()) return true;
  return files_->CanOpen(name, fileOpenMode_);
}

}  // namespace vinta
