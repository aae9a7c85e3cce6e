#include "forms/html_site_index.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "facts/project_path.h"
#include "forms/form_base.h"
#include "forms/form_text.h"
#include "forms/html_page_head.h"
#include "forms/html_style.h"
#include "forms/project_decls.h"
#include "forms/site_paths.h"
#include "forms/text_code.h"
#include "platform/text_writer.h"
#include "symbols/symbol_types.h"

namespace vinta {

namespace {

/// What index.html says of the sources and declarations beside the style of a page.
constexpr std::string_view kSiteStyle = R"(
ul.decls, ul.faults { list-style: none; margin: 0; padding: 0; }
ul.decls a { margin-right: .4em; font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
)";
/// The text is written out in pieces of this size.
constexpr size_t kTextChunk = size_t{1} << 18;
/// Index entries in one block that the browser lays out as one, as on a source's page.
constexpr int32_t kEntriesPerBlock = 64;
/// The name of the page index.html is, for the hrefs from it.
constexpr std::string_view kIndexPage = "index";
/// How the names and paths of FPC and DELPHI are read where they are not UTF-8.
constexpr LineCode kProjectCode = LineCode::Windows1252;

class SiteIndex {
 public:
  SiteIndex(const ProjectFacts& project, const SiteHead& head, OutputChannel& target, const std::string& name)
      : project_(project), head_(head), out_(target, name) {
    for (const SourceFacts& source : project.sources) pageHrefs_.push_back(PageHref(kIndexPage, source.outputStem));
  }

  void Write() {
    WriteHead();
    WriteSources();
    WriteDecls();
    t_.append("</main>\n</body>\n</html>\n");
    WriteOut();
    out_.Drain();
  }

 private:
  void Text(std::string_view text) { AppendHtml(t_, text, CodeOf(text, kProjectCode)); }
  void Number(int64_t value) { AppendNumber(t_, value); }
  void WriteOutSometimes() {
    if (t_.size() >= kTextChunk) WriteOut();
  }
  void WriteOut() {
    out_.Write(t_.View());
    t_.clear();
  }

  void WriteHead();
  void WriteSources();
  /// The project's counts: sources, lines, declarations, uses across units, units not found.
  void WriteTotals();
  /// The table of the sources of one directory, the numbers in `sources`.
  void WriteDirectory(std::string_view directory, const std::vector<size_t>& sources);
  void WriteFaults(size_t number);
  void WriteDecls();
  /// The index entry's name of `key`, in `name`, and the opening of its declarations.
  void WriteName(std::string_view key, std::string& name);
  void WriteDecl(const ProjectIndex::Entry& entry);
  /// `<a href="PAGE#ANCHOR">` of line `line` of file `file` of the page of source `source`.
  void LineLink(size_t source, int32_t file, int64_t line);

  const ProjectFacts& project_;
  const SiteHead& head_;
  TextWriter out_;
  FormText t_;
  /// The href of each source's page, by number.
  std::vector<std::string> pageHrefs_;
};

void SiteIndex::WriteHead() {
  AppendPageOpening(t_);
  Text(head_.title);
  AppendTitleEnd(t_);
  t_.Pieces({"<link rel=\"stylesheet\" href=\"", kSiteStyleName, "\">\n</head>\n<body>\n"});
  t_.append("<a class=\"skip\" href=\"#declarations\">Skip to the declarations</a>\n<header>\n<h1>");
  Text(head_.title);
  t_.append("</h1>\n<p>");
  AppendListedBy(t_, head_.date, head_.time, head_.dialect);
  t_.append(". <a href=\"#sources\">Sources</a> \xC2\xB7 <a href=\"#declarations\">Declarations</a></p>\n");
  t_.append("</header>\n<main>\n");
}

void SiteIndex::WriteSources() {
  const std::vector<SourceFacts>& sources = project_.sources;
  // By directory, in the byte order of the directories' paths; in each, in source order.
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&sources](size_t a, size_t b) {
    return DirectoryOf(sources[a].path) < DirectoryOf(sources[b].path);
  });
  t_.append("<section id=\"sources\" aria-labelledby=\"sources-h\">\n<h2 id=\"sources-h\">Sources</h2>\n");
  WriteTotals();
  std::vector<size_t> group;
  for (size_t at = 0; at < order.size(); at += group.size()) {
    std::string_view directory = DirectoryOf(sources[order[at]].path);
    group.clear();
    for (size_t i = at; i < order.size() && DirectoryOf(sources[order[i]].path) == directory; ++i) {
      group.push_back(order[i]);
    }
    WriteDirectory(directory, group);
  }
  t_.append("</section>\n");
}

void SiteIndex::WriteTotals() {
  int64_t lines = 0;
  int64_t decls = 0;
  for (const SourceFacts& source : project_.sources) {
    lines += source.lines;
    decls += static_cast<int64_t>(source.decls.size());
  }
  auto count = [this](int64_t value, std::string_view one, std::string_view many) {
    Number(value);
    t_.Pieces({" ", value == 1 ? one : many});
  };
  t_.append("<p>");
  count(static_cast<int64_t>(project_.sources.size()), "source", "sources");
  t_.append(", ");
  count(lines, "line", "lines");
  t_.append(", ");
  count(decls, "declaration", "declarations");
  t_.append(", ");
  count(project_.crossResolved, "use", "uses");
  t_.append(" resolved across units (to a declaration of another source); units named but not found: ");
  Number(project_.missingUnits);
  t_.append(", found more than once: ");
  Number(project_.ambiguousUnits);
  t_.append(".</p>\n");
}

void SiteIndex::WriteDirectory(std::string_view directory, const std::vector<size_t>& sources) {
  t_.append("<h3><code>");
  Text(directory.empty() ? std::string_view(".") : directory);
  t_.append("/</code></h3>\n<table>\n<thead><tr><th scope=\"col\">Source</th><th scope=\"col\">Lines</th>"
            "<th scope=\"col\">Declarations</th><th scope=\"col\">Uses across units</th>"
            "<th scope=\"col\">Faults</th></tr></thead>\n<tbody>\n");
  for (size_t number : sources) {
    const SourceFacts& source = project_.sources[number];
    std::string_view name = std::string_view(source.path).substr(directory.empty() ? 0 : directory.size() + 1);
    t_.append("<tr><td>");
    // A source whose run stopped has no page.
    if (source.ran) t_.Pieces({"<a href=\"", pageHrefs_[number], "\">"});
    t_.append("<code>");
    Text(name);
    t_.append("</code>");
    if (source.ran) t_.append("</a>");
    t_.append("</td><td class=\"num\">");
    Number(source.lines);
    t_.append("</td><td class=\"num\">");
    Number(static_cast<int64_t>(source.decls.size()));
    t_.append("</td><td class=\"num\">");
    Number(CrossUses(source, static_cast<int32_t>(number)));
    t_.append("</td><td>");
    WriteFaults(number);
    t_.append("</td></tr>\n");
    WriteOutSometimes();
  }
  t_.append("</tbody>\n</table>\n");
}

void SiteIndex::WriteFaults(size_t number) {
  const SourceFacts& source = project_.sources[number];
  if (source.faults.empty()) return t_.append("none");
  t_.append("<ul class=\"faults\">\n");
  for (const SourceFault& fault : source.faults) {
    auto file = std::find(source.files.begin(), source.files.end(), fault.path);
    bool linked = source.ran && fault.line >= 1 && file != source.files.end();
    t_.append("<li>");
    if (linked) LineLink(number, static_cast<int32_t>(file - source.files.begin() + 1), fault.line);
    if (fault.line >= 1) {
      t_.append("Line ");
      Number(fault.line);
    }
    if (linked) t_.append("</a>");
    if (file != source.files.end() && file != source.files.begin()) {
      t_.append(" of <code>");
      Text(fault.path);
      t_.append("</code>");
    }
    t_.append(fault.line >= 1 ? ": <samp>" : "<samp>");
    Text(fault.text);
    t_.append("</samp></li>\n");
  }
  t_.append("</ul>");
}

void SiteIndex::LineLink(size_t source, int32_t file, int64_t line) {
  t_.Pieces({"<a href=\"", pageHrefs_[source], "#", LineAnchor(file, line), "\">"});
}

void SiteIndex::WriteDecls() {
  ProjectIndex index(project_);
  t_.append("<section id=\"declarations\" aria-labelledby=\"declarations-h\">\n"
            "<h2 id=\"declarations-h\">Declarations</h2>\n<p class=\"legend\">Every name the project "
            "declares, in the order of the index; each declaration at its file and line, with its kind "
            "and the number of its uses in the whole project.</p>\n");
  std::string name;
  int32_t inBlock = 0;
  for (const ProjectIndex::Entry& entry : index.Entries()) {
    if (entry.firstOfName) {
      if (&entry != &index.Entries().front()) t_.append("</ul></dd>\n");
      if (inBlock == kEntriesPerBlock) t_.append("</dl></div>\n");
      if (inBlock == kEntriesPerBlock) inBlock = 0;
      if (inBlock++ == 0) t_.append("<div class=\"blk\"><dl class=\"index\">\n");
      WriteName(index.Key(entry), name);
    }
    WriteDecl(entry);
    WriteOutSometimes();
  }
  if (inBlock != 0) t_.append("</ul></dd>\n</dl></div>\n");
  if (index.Entries().empty()) t_.append("<p>No declarations.</p>\n");
  t_.append("</section>\n");
}

void SiteIndex::WriteName(std::string_view key, std::string& name) {
  // In small letters, as a page's index shows a name.
  name.assign(key);
  for (char& c : name) c = AsciiLower(c);
  t_.append("<dt id=\"");
  AppendEntryId(t_, name, CodeOf(name, kProjectCode));
  t_.append("\">");
  Text(name);
  t_.append("</dt><dd><ul class=\"decls\">\n");
}

void SiteIndex::WriteDecl(const ProjectIndex::Entry& entry) {
  const SourceFacts& source = project_.sources[static_cast<size_t>(entry.source)];
  auto file = static_cast<size_t>(entry.file - 1);
  std::string_view path = entry.file >= 1 && file < source.files.size() ? source.files[file] : source.path;
  // As few bytes as say it: a project's index holds millions of declarations.
  t_.append("<li>");
  if (source.ran) LineLink(static_cast<size_t>(entry.source), entry.file, entry.line);
  Text(path);
  t_.append(":");
  Number(entry.line);
  if (source.ran) t_.append("</a>");
  // A declaration of an include file, with the source that read it.
  if (entry.file != 1) {
    t_.append(" (");
    Text(source.path);
    t_.append(")");
  }
  t_.Pieces({" ", KindName(entry.kind), ", "});
  Number(entry.uses);
  t_.append(entry.uses == 1 ? " use</li>\n" : " uses</li>\n");
}

}  // namespace

void WriteSiteIndex(const ProjectFacts& project, const SiteHead& head, OutputChannel& target, const std::string& name) {
  SiteIndex(project, head, target, name).Write();
}

void WriteSiteStyle(int pageLength, OutputChannel& target, const std::string& name) {
  TextWriter out(target, name);
  out.Write(HtmlStyle(pageLength));
  out.Write(kSiteStyle);
  out.Drain();
}

}  // namespace vinta
