#pragma once
// A name's key, as the NameTable makes it: letters a to z upper-cased, every other byte as
// written. Units, declarations and uses meet by their keys across sources.

#include <string>
#include <string_view>

namespace vinta {

std::string KeyOf(std::string_view name);

/// True when `key` is the key of `name`.
bool IsKeyOf(std::string_view key, std::string_view name);

}  // namespace vinta
