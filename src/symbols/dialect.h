#pragma once
// The five Pascal dialects: each has its own reserved words and comment forms.

#include <cstdint>

namespace vinta {

enum class Dialect : uint8_t { Turbo = 1, Pascal86 = 2, KZep = 3, Zep8000 = 4, Zep286 = 5 };

}  // namespace vinta
