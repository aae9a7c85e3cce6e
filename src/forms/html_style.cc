#include "forms/html_style.h"

#include <algorithm>
#include <string_view>

namespace vinta {

namespace {

// Page blocks and index blocks are laid out only when they come near the window: the
// largest listings would otherwise take a browser many seconds to show their first screen.
/// Where the height of a page block goes in kStyle.
constexpr std::string_view kPageHeight = "PAGEHEIGHT";

constexpr char kStyle[] = R"(
:root { color-scheme: light dark; --rule: #888; --k: #1a3d8f; --c: #4b6b32; --s: #8a3b12; }
@media (prefers-color-scheme: dark) { :root { --k: #8fb4ff; --c: #9fc98a; --s: #f0a878; } }
body { font: 15px/1.45 system-ui, sans-serif; margin: 0 auto; max-width: 72rem; padding: 0 1rem 3rem; }
pre, .refs, code, td.num { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 14px; }
pre { margin: 0; line-height: 1.25; white-space: pre; overflow-x: auto; }
a { color: inherit; }
pre a { text-decoration: underline dotted; text-underline-offset: 2px; }
pre > a[id] { text-decoration: none; color: GrayText; }
a:focus, :target { outline: 2px solid Highlight; }
pre b { font-weight: bold; color: var(--k); }
.c { font-style: italic; color: var(--c); }
.s { color: var(--s); }
.dg { font-weight: bold; background: #fde2e2; color: #5c0000; display: block; }
.page { content-visibility: auto; contain-intrinsic-size: auto PAGEHEIGHT; border-top: 1px solid var(--rule); padding-top: .2rem; margin-top: .8rem; }
.ph { font-size: .85rem; font-weight: normal; margin: 0 0 .3rem; display: flex; gap: 2rem; color: GrayText; }
.ph span:last-child { margin-left: auto; }
.blk { content-visibility: auto; contain-intrinsic-size: auto 40rem; }
dl.index { margin: 0; display: grid; grid-template-columns: minmax(6rem, max-content) 1fr; gap: .15rem 1.5rem; }
dl.index dt { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-weight: bold; overflow-wrap: anywhere; max-width: 20rem; }
dl.index dd { margin: 0; }
.refs a { text-decoration: none; margin-right: .6em; white-space: nowrap; }
.m0 { font-weight: bold; }
.m1 { text-decoration: underline !important; }
.m2 { font-style: italic; }
table { border-collapse: collapse; margin: .5rem 0; }
th, td { border: 1px solid var(--rule); padding: .15rem .6rem; text-align: left; }
td.num { text-align: right; }
.skip { position: absolute; left: -999px; }
.skip:focus { left: 1rem; }
@media print {
  body { max-width: none; font-size: 10pt; }
  .page { content-visibility: visible; break-before: page; border: 0; }
  .blk { content-visibility: visible; }
  pre, .refs { font-size: 9pt; }
  a { text-decoration: none !important; }
  .skip { display: none; }
}
)";

}  // namespace

std::string HtmlStyle(int pageLength) {
  std::string style(kStyle);
  // A page block's height: its lines and the header above them.
  std::string height = std::to_string(std::max(pageLength, 1) * 5 / 4 + 3) + "em";
  style.replace(style.find(kPageHeight), kPageHeight.size(), height);
  return style;
}

}  // namespace vinta
