#pragma once
// The style sheet of the HTML form, inline in its head.

#include <string>

namespace vinta {

/// The style sheet; a listing page block is taken to hold `pageLength` lines until it is
/// laid out.
std::string HtmlStyle(int pageLength);

}  // namespace vinta
