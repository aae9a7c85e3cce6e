#pragma once
// The links between the pages of a project's site: each page stands in the output
// directory at its source's outputs' name, so a page links another by the relative path
// from its own directory.

#include <string>
#include <string_view>

namespace vinta {

/// The extension of a page of the site, and the name of the sheet all pages share, at the
/// output directory's root.
inline constexpr std::string_view kPageExtension = ".html";
inline constexpr std::string_view kSiteStyleName = "vinta.css";
inline constexpr std::string_view kSiteIndexName = "index.html";

/// The href, from the page of the outputs' name `fromPage` ("lib/helpers"), of the page
/// `toPage` ("base"): "../base.html". Every byte but the unreserved ones and "/" is
/// percent-encoded, so the href needs no further escaping in HTML.
std::string PageHref(std::string_view fromPage, std::string_view toPage);

/// The href, from the page `fromPage`, of the file `name` at the output directory's root.
std::string RootHref(std::string_view fromPage, std::string_view name);

/// The anchor of line `line` of file `file` in a page: "L117", or "F2-L117" for file 2.
std::string LineAnchor(int32_t file, int64_t line);

}  // namespace vinta
