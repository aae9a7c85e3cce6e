#include "forms/site_paths.h"

#include <cstdint>
#include <vector>

#include "forms/text_code.h"

namespace vinta {

namespace {

/// The directories of an outputs' name, and its last part.
std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  for (size_t slash; (slash = path.find('/', at)) != std::string_view::npos; at = slash + 1) {
    parts.push_back(path.substr(at, slash - at));
  }
  parts.push_back(path.substr(at));
  return parts;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

/// `part` percent-encoded: a ":" in a first part would otherwise read as a scheme, and "#"
/// or "?" would end the path.
void AppendEncoded(std::string& out, std::string_view part) {
  for (char c : part) {
    auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      out += c;
      continue;
    }
    out += '%';
    out += kUpperHexDigits[byte >> 4];
    out += kUpperHexDigits[byte & 0xF];
  }
}

/// The href from the directory of `fromPage` to `to` ("dir/name"), encoded.
std::string RelativeHref(std::string_view fromPage, std::string_view to) {
  std::vector<std::string_view> from = Parts(fromPage);
  from.pop_back();  // the page's own name
  std::vector<std::string_view> target = Parts(to);
  size_t shared = 0;
  while (shared < from.size() && shared + 1 < target.size() && from[shared] == target[shared]) ++shared;
  std::string href;
  for (size_t i = shared; i < from.size(); ++i) href += "../";
  for (size_t i = shared; i < target.size(); ++i) {
    if (i > shared) href += '/';
    AppendEncoded(href, target[i]);
  }
  return href;
}

}  // namespace

std::string PageHref(std::string_view fromPage, std::string_view toPage) {
  std::string to(toPage);
  to += kPageExtension;
  return RelativeHref(fromPage, to);
}

std::string RootHref(std::string_view fromPage, std::string_view name) { return RelativeHref(fromPage, name); }

std::string LineAnchor(int32_t file, int64_t line) {
  std::string anchor;
  if (file != 1) anchor.append("F").append(std::to_string(file)).append("-");
  anchor.append("L").append(std::to_string(line));
  return anchor;
}

}  // namespace vinta
