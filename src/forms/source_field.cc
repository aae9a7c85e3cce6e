#include "forms/source_field.h"

#include <cstring>

#include "forms/text_code.h"

namespace vinta {

namespace {

/// How the paths of FPC and DELPHI are read where they are not UTF-8.
constexpr LineCode kPathCode = LineCode::Windows1252;

}  // namespace

std::string SourceField(std::string_view path) {
  std::string field = ",\"source\":\"";
  AppendJson(field, path, CodeOf(path, kPathCode));
  field += '"';
  return field;
}

SourceFieldChannel::SourceFieldChannel(OutputChannel& target, std::string_view path)
    : target_(target), field_(SourceField(path)) {}

bool SourceFieldChannel::Write(const char* data, size_t size) {
  const char* from = data;
  const char* end = data + size;
  for (const char* p = data; p < end; ++p) {
    if (quotes_ == kTypeEnd) {
      // The rest of the record goes as it is: on to its line end.
      p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (p == nullptr) break;
      quotes_ = 0;
      continue;
    }
    if (*p != '"' || ++quotes_ != kTypeEnd) continue;
    if (!target_.Write(from, static_cast<size_t>(p + 1 - from)) || !target_.Write(field_.data(), field_.size())) {
      return false;
    }
    from = p + 1;
  }
  return target_.Write(from, static_cast<size_t>(end - from));
}

}  // namespace vinta
