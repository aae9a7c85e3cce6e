#include "forms/tag_paths.h"

#include <algorithm>
#include <vector>

#include "forms/text_code.h"

namespace vinta {

namespace {

constexpr std::string_view kUp = "..";

/// A path as its names, "." and "x/.." taken out.
struct PathNames {
  bool absolute = false;
  std::vector<std::string_view> names;

  /// Adds the names of `path` behind those held.
  void Add(std::string_view path) {
    size_t at = 0;
    while (at <= path.size()) {
      size_t end = std::min(path.find_first_of("/\\", at), path.size());
      Step(path.substr(at, end - at));
      at = end + 1;
    }
  }
  /// True when the path begins above the current directory.
  bool Climbs() const { return !absolute && !names.empty() && names.front() == kUp; }
  std::string Joined() const {
    std::string text = absolute ? "/" : "";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += '/';
      text += names[i];
    }
    return text;
  }

 private:
  void Step(std::string_view name) {
    if (name.empty() || name == ".") return;
    if (name != kUp) return names.push_back(name);
    // Above the root is the root; a relative path may begin above where it stands.
    if (!names.empty() && names.back() != kUp) return names.pop_back();
    if (!absolute) names.push_back(name);
  }
};

bool IsAbsolute(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

PathNames NamesOf(std::string_view path) {
  PathNames names;
  names.absolute = IsAbsolute(path);
  names.Add(path);
  return names;
}

PathNames AbsoluteNamesOf(std::string_view path, std::string_view workingDirectory) {
  if (IsAbsolute(path)) return NamesOf(path);
  PathNames names = NamesOf(workingDirectory);
  names.Add(path);
  return names;
}

}  // namespace

std::string PathFromTags(std::string_view path, const TagsPlace& place) {
  PathNames file = NamesOf(path);
  PathNames tags = NamesOf(place.tagsDirectory);
  if (file.absolute != tags.absolute || tags.Climbs()) {
    if (place.workingDirectory.empty()) return file.Joined();
    file = AbsoluteNamesOf(path, place.workingDirectory);
    tags = AbsoluteNamesOf(place.tagsDirectory, place.workingDirectory);
  }
  auto differ = std::mismatch(tags.names.begin(), tags.names.end(), file.names.begin(), file.names.end());
  auto shared = static_cast<size_t>(differ.first - tags.names.begin());
  // Two trees that meet only at the root: the absolute path survives a move of either.
  if (file.absolute && shared == 0 && !tags.names.empty()) return file.Joined();
  PathNames from;
  from.names.assign(tags.names.size() - shared, kUp);
  from.names.insert(from.names.end(), differ.second, file.names.end());
  return from.Joined();
}

void AppendTagField(std::string& out, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte >= 0x20 && byte != 0x7F) {
          out += c;
          break;
        }
        out += "\\x";
        out += kUpperHexDigits[byte >> 4];
        out += kUpperHexDigits[byte & 0xF];
    }
  }
}

}  // namespace vinta
