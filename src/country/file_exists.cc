/*
 * Answers for an empty name at once and puts other names through Find before the open test.
 */
#include "country/file_exists.h"

namespace vinta {

bool FileTester::FileExists(const std::string& name, const std::string& typed) const {
  if (name.empty()) return true;
  return FileExists(files_->Find(name, typed));
}

}  // namespace vinta
