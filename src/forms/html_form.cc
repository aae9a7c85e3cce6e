#include "forms/html_form.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "forms/html_page_head.h"
#include "forms/html_style.h"
#include "forms/site_paths.h"
#include "source/line_label.h"

namespace vinta {

namespace {

/// A piece of an index reference in a block that is copied whole.
struct RefPiece {
  char text[32];
  size_t size;
};
constexpr RefPiece MakePiece(std::initializer_list<std::string_view> parts) {
  RefPiece piece{};
  for (std::string_view part : parts) {
    for (char c : part) piece.text[piece.size++] = c;
  }
  return piece;
}
/// An index reference's link up to its line number, by RefMark: a style per mark.
constexpr RefPiece kMarkOpenings[] = {MakePiece({"<a class=\"m0\" href=\"#L"}), MakePiece({"<a class=\"m1\" href=\"#L"}),
                                      MakePiece({"<a class=\"m2\" href=\"#L"}), MakePiece({"<a class=\"m3\" href=\"#L"})};
/// What follows its shown line number, by RefMark: the mark and the link's end.
constexpr RefPiece kMarkClosings[] = {MakePiece({"*", "</a> "}), MakePiece({"=", "</a> "}), MakePiece({":", "</a> "}),
                                      MakePiece({"</a> "})};
constexpr std::string_view kLinkTarget = "\">";
/// The opening of a link to a line of the source.
constexpr std::string_view kLineTarget = "<a href=\"#L";
constexpr std::string_view kLinkEnd = "</a>";
/// What closes a page block.
constexpr std::string_view kPageEnd = "</pre>\n</section>\n";
/// Index entries in one block that the browser lays out as one.
constexpr int32_t kEntriesPerBlock = 64;
/// A token's last place when it runs to the end of its line.
constexpr int32_t kLineEnd = INT32_MAX;

void AppendSpanOpen(FormText& t, const char* styleClass) {
  t.append("<span class=\"");
  t.append(styleClass);
  t.append("\">");
}

}  // namespace

void HtmlForm::Begin() {
  FormText& t = text_;
  AppendPageOpening(t);
  AppendHtmlText(t, settings_.title);
  AppendTitleEnd(t);
  if (head_.projectPage.empty()) {
    t.Pieces({"<style>", HtmlStyle(settings_.pageLength), "</style>\n"});
  } else {
    // The pages of a project share one sheet, which the browser reads once.
    t.Pieces({"<link rel=\"stylesheet\" href=\"", RootHref(head_.projectPage, kSiteStyleName), "\">\n"});
  }
  t.append("</head>\n<body>\n<a class=\"skip\" href=\"#index\">Skip to the index</a>\n");
  t.append("<header>\n<h1>");
  AppendHtmlText(t, settings_.title);
  t.append("</h1>\n<p>");
  AppendListedBy(t, head_.date, head_.time, head_.dialect);
  t.append(".");
  if (!head_.projectPage.empty()) t.Pieces({" <a href=\"", RootHref(head_.projectPage, kSiteIndexName), "\">Project</a> \xC2\xB7"});
  t.append(" <a href=\"#index\">Index</a>");
  if (settings_.keywordStats) t.append(" \xC2\xB7 <a href=\"#keywords\">Reserved words</a>");
  t.append(" \xC2\xB7 <a href=\"#summary\">Summary</a></p>\n</header>\n<main>\n");
  t.append("<h2 id=\"listing\">Listing of ");
  AppendHtmlText(t, head_.sourcePath);
  t.append("</h2>\n");
}

HtmlForm::WaitingLine* HtmlForm::Waiting(int64_t number) {
  if (waitingCount_ == 0) return nullptr;
  int64_t oldest = WaitingAt(0).number;
  if (number < oldest || number >= oldest + static_cast<int64_t>(waitingCount_)) return nullptr;
  return &WaitingAt(static_cast<size_t>(number - oldest));
}

HtmlForm::WaitingLine& HtmlForm::NewWaitingLine(int64_t number, std::string_view text) {
  if (waitingCount_ == ring_.size()) {
    // Full: the waiting lines move to the front of a ring twice as large.
    std::vector<WaitingLine> larger(2 * ring_.size());
    for (size_t i = 0; i < waitingCount_; ++i) larger[i] = std::move(WaitingAt(i));
    ring_ = std::move(larger);
    ringMask_ = ring_.size() - 1;
    oldest_ = 0;
  }
  WaitingLine& line = WaitingAt(waitingCount_++);
  line.number = number;
  line.page = page_;
  line.spans.clear();
  line.diagnostics.clear();
  line.shown.clear();
  line.titles.clear();
  line.text.assign(text);
  waitingBytes_ += text.size();
  return line;
}

void HtmlForm::Settle(size_t depth, int32_t file, int64_t line) {
  if (openToken_.line != 0) PaintOpenToken(depth, file);
  if (filesListed_) {
    WriteCompleteLines(depth, file, line);
  } else {
    // Tokens begin on a later line than the waiting ones, or the token being read, whose
    // lines are painted, covers them.
    WriteLines(true);
  }
  while (waitingCount_ > kMostWaiting / 2 || waitingBytes_ > kMostWaitingBytes / 2) WriteOldest();
}

void HtmlForm::PaintOpenToken(size_t depth, int32_t file) {
  const Token& open = openToken_;
  // A "$" name is painted on its first line when it ends.
  if (open.kind == TokenKind::Name) return;
  Style style = open.kind == TokenKind::Comment ? Style::Comment : Style::String;
  for (size_t i = 0; i < waitingCount_; ++i) {
    const WaitingLine& waiting = WaitingAt(i);
    int64_t line = filesListed_ ? waiting.fileLine : waiting.number;
    bool inFile = !filesListed_ || (waiting.file == file && waiting.depth == depth && !waiting.numberText.empty());
    if (!inFile || line < open.line) continue;
    Paint(waiting.number, line == open.line ? open.first : 1, kLineEnd, style);
  }
}

void HtmlForm::OnSourceLine(std::string_view text, int64_t number) {
  FormBase::OnSourceLine(text, number);
  if (RingFull()) Settle(0, 1, number);
  WaitingLine& line = NewWaitingLine(number, text);
  line.numberText.assign(ShowNumber(shown_, number));
}

void HtmlForm::OnListedLine(int32_t file, int64_t line, std::string_view text) {
  FormBase::OnListedLine(file, line, text);
  size_t depth = EnterFile(file);
  open_[depth].listed = ++listed_;
  auto index = static_cast<size_t>(file);
  if (index >= anchoredLines_.size()) anchoredLines_.resize(index + 1);
  if (RingFull()) Settle(depth, file, line);
  WaitingLine& waiting = NewWaitingLine(listed_, text);
  std::string label = FileLineText(file, line);
  waiting.numberText.assign(static_cast<size_t>(std::max(kLineNumberWidth - static_cast<int>(label.size()), 0)), ' ');
  waiting.numberText += label;
  waiting.file = file;
  waiting.fileLine = line;
  waiting.depth = depth;
  // A file included again lists its lines again; the anchors stand at their first listing.
  waiting.anchored = line > anchoredLines_[index];
  anchoredLines_[index] = std::max(anchoredLines_[index], line);
}

void HtmlForm::OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) {
  // A directive with nothing but blanks behind it ends its line: the include file's lines
  // need not wait behind it (bench case include-line-ends).
  if (WaitingLine* directive = WaitingOf(fromFile, fromLine)) {
    size_t done = directive->spans.empty() ? 0 : static_cast<size_t>(directive->spans.back().last);
    if (directive->text.View().find_first_not_of(' ', done) == std::string::npos) {
      WriteCompleteLines(open_.size() - 1, fromFile, fromLine + 1);
    }
  }
  // The directive's line waits for the names behind the directive.
  if (RingFull()) Settle(open_.size() - 1, fromFile, fromLine);
  FormBase::OnFileOpened(number, path, fromFile, fromLine);
  WaitingLine& waiting = NewWaitingLine(++listed_, path);
  waiting.numberText.clear();
  waiting.file = number;
  waiting.fileLine = 0;
  waiting.depth = open_.size() - 1;
  waiting.anchored = false;
}

HtmlForm::WaitingLine* HtmlForm::WaitingOf(int32_t file, int64_t line) {
  for (size_t i = waitingCount_; i-- > 0;) {
    WaitingLine& waiting = WaitingAt(i);
    if (waiting.file == file && waiting.fileLine == line && !waiting.numberText.empty()) return &waiting;
  }
  return nullptr;
}

void HtmlForm::WriteCompleteLines(size_t depth, int32_t file, int64_t line) {
  // Lines of files that have ended, and lines of this file before the token's first.
  while (waitingCount_ > 0) {
    const WaitingLine& front = WaitingAt(0);
    bool complete = front.depth > depth || (front.depth == depth && (front.file != file || front.fileLine < line));
    // A line waits for the facts of its names too (a heading over lines is decided at its
    // end), as far as the ring lets it.
    if (!complete || (!awaited_.empty() && awaited_.front().line <= front.number)) return;
    WriteOldest();
  }
}

void HtmlForm::OnListedToken(const Token& token) {
  size_t depth = EnterFile(token.file);
  const OpenText& open = open_[depth];
  int64_t now = open.listed;
  WriteCompleteLines(depth, token.file, token.line);
  switch (token.kind) {
    case TokenKind::Name:
      Paint(now, token.first, token.last, token.identifier ? Style::Link : Style::Reserved, token.slot);
      if (namesTold_ && token.identifier) AwaitFacts(now, token.first, token.slot, token.ref.named);
      return;
    case TokenKind::Comment:
    case TokenKind::String: {
      Style style = token.kind == TokenKind::Comment ? Style::Comment : Style::String;
      if (token.line == open.line) return Paint(now, token.first, token.last, style);
      // Begun on an earlier line of its file: that line from the token on, the lines
      // between whole; the lines of an include file opened on its first line stand between.
      for (WaitingLine* waiting; (waiting = Waiting(--now)) != nullptr;) {
        if (waiting->file != token.file || waiting->depth != depth) continue;
        if (waiting->fileLine <= token.line) {
          if (waiting->fileLine == token.line) Paint(now, token.first, kLineEnd, style);
          break;
        }
        Paint(now, 1, kLineEnd, style);
      }
      Paint(open.listed, 1, token.last, style);
      return;
    }
    default:
      return;
  }
}

std::string_view HtmlForm::LinkOpening(int32_t slot) {
  // A name of FPC or DELPHI may begin with "&".
  return linkOpenings_.Get(slot, [this, slot](FormText& t) {
    t.append("<a href=\"#");
    AppendEntryId(t, slot);
    t.append("\">");
  });
}

void HtmlForm::AppendEntryId(FormText& t, int32_t slot) const {
  std::string bytes = EntryBytes(slot);
  vinta::AppendEntryId(t, bytes, TextCode(bytes));
}

inline void HtmlForm::AppendLink(std::string_view gap, int32_t slot, std::string_view name) {
  // In one room, the opening copied in one block (bench case link-opening-block).
  std::string_view opening = LinkOpening(slot);
  // The gap and the name are parts of a LineText, so they go in blocks too (bench
  // case link-gap-blocks).
  char* p = text_.Room(gap.size() + opening.size() + name.size() + kLinkEnd.size() + kBlockSlack);
  CopyBlocks(p, gap.data(), gap.size());
  p += gap.size();
  CopyBlocks(p, opening.data(), opening.size());
  p += opening.size();
  CopyBlocks(p, name.data(), name.size());
  p += name.size();
  std::memcpy(p, kLinkEnd.data(), kLinkEnd.size());
  text_.Advance(p + kLinkEnd.size());
}

// Inline, as AppendLink is, not a call per token and linked name (bench case paint-inline).
inline void HtmlForm::Paint(int64_t line, int32_t first, int32_t last, Style style, int32_t slot) {
  WaitingLine* waiting = Waiting(line);
  if (waiting == nullptr) return;
  auto length = static_cast<int32_t>(waiting->text.size);
  first = std::max(first, 1);
  last = std::min(last, length);
  // Parts stand in the order of the line; anything else would be a token of another file.
  if (first > last || (!waiting->spans.empty() && first <= waiting->spans.back().last)) return;
  waiting->spans.push_back(Span{first, last, style, slot});
}

void HtmlForm::OnToken(const Token& token) {
  openToken_.line = 0;
  if (filesListed_) return OnListedToken(token);
  const int64_t now = SourceNumber();
  // A token begun on the current line: every line before it is complete.
  if (token.line == now && waitingCount_ > 1) WriteLines(false);
  if (InInclude()) {
    if (token.kind == TokenKind::Name && token.slot < 0) TellOverflowOnce();
    return;
  }
  switch (token.kind) {
    case TokenKind::Name:
      if (token.slot < 0) return TellOverflowOnce();
      Paint(token.line, token.first, NameEnd(token, TokenLine()),
            token.identifier ? Style::Link : Style::Reserved,
            token.slot);
      return;
    case TokenKind::Comment:
    case TokenKind::String: {
      Style style = token.kind == TokenKind::Comment ? Style::Comment : Style::String;
      int32_t last = TokenEnd(token);
      if (token.line == now) return Paint(now, token.first, last, style);
      // Begun on an earlier line: that line from the token on, the lines between whole.
      Paint(token.line, token.first, kLineEnd, style);
      for (int64_t line = token.line + 1; line < now; ++line) Paint(line, 1, kLineEnd, style);
      Paint(now, 1, token.last, style);
      return;
    }
    default:
      return;
  }
}

void HtmlForm::OnDiagnostic(DiagnosticKind, int32_t file, int64_t line, std::string_view text) {
  DiagnosticHead head{file, line, static_cast<uint32_t>(text.size())};
  diagnostics_.Append(std::string_view(reinterpret_cast<const char*>(&head), sizeof head));
  diagnostics_.Append(text);
  ++diagnosticCount_;
  WaitingLine* waiting = filesListed_ ? WaitingOf(file, line) : Waiting(line);
  if (waiting != nullptr) waiting->diagnostics.emplace_back(text);
}

void HtmlForm::WriteLines(bool all) {
  size_t keep = all ? 0 : 1;
  while (waitingCount_ > keep) WriteOldest();
}

void HtmlForm::WriteOldest() {
  WaitingLine& line = WaitingAt(0);
  WriteLine(line);
  waitingBytes_ -= line.text.size;
  if (line.text.bytes.size() > kKeptRoom) std::vector<char>().swap(line.text.bytes);
  oldest_ = (oldest_ + 1) & ringMask_;
  --waitingCount_;
  WriteOutSometimes();
}

void HtmlForm::AppendLineLink(int64_t line, int32_t file) {
  text_.append(file == 1 ? std::string_view("<a href=\"#L") : std::string_view("<a href=\"#F"));
  if (file != 1) {
    AppendNumber(text_, file);
    text_.append("-L");
  }
  AppendNumber(text_, line);
  text_.append("\">");
}

void HtmlForm::OpenPage(int64_t page) {
  FormText& t = text_;
  if (openPage_ != 0) t.append(kPageEnd);
  openPage_ = page;
  t.append("<section class=\"page\" aria-labelledby=\"P");
  AppendNumber(t, page);
  t.append("\">\n<h3 class=\"ph\" id=\"P");
  AppendNumber(t, page);
  t.append("\"><span>");
  AppendHtmlText(t, settings_.title);
  t.append("</span><span>");
  t.append(head_.date);
  t.append(" ");
  t.append(head_.time);
  t.append("</span><span>Page ");
  AppendNumber(t, page);
  t.append("</span></h3>\n<pre>");
}

void HtmlForm::AppendFileLineNumber(const WaitingLine& line) {
  FormText& t = text_;
  std::string anchor = LineAnchor(line.file, line.fileLine);
  if (line.anchored) t.Pieces({"<a id=\"", anchor, "\""});
  if (!line.anchored) t.append("<a");
  t.Pieces({" href=\"#", anchor, "\">", line.numberText, "</a> "});
}

void HtmlForm::WriteLine(const WaitingLine& line) {
  FormText& t = text_;
  if (line.page != openPage_) OpenPage(line.page);
  if (line.numberText.empty()) {
    // The line naming an included file.
    t.Pieces({kFileNameIndent, "<i>"});
    AppendHtmlText(t, line.text.View());
    t.append("</i>\n");
    return;
  }
  // The number as the listing shows it, and its digits for the anchor and the link.
  std::string_view shown = line.numberText;
  std::string_view digits = shown.substr(std::min(shown.find_first_not_of(' '), shown.size()));
  // A line's anchor and a reserved word are styled by their elements alone, without a
  // class: there are hundreds of thousands of them in the largest pages.
  if (line.file == 1 && line.anchored) {
    t.Pieces({"<a id=\"L", digits, "\" href=\"#L", digits, "\">", shown, "</a> "});
  } else {
    AppendFileLineNumber(line);
  }
  std::string_view text = line.text.View();
  CodeOnDemand code(text, OtherCode());
  // Most lines are plain all through, found so at once: then no part of them is tested
  // (bench cases plain-html-lines, plain-html-lines-compiler).
  const bool plainLine = LinePlainInHtml(text);
  int32_t done = 0;  // places written
  for (const Span& span : line.spans) {
    // Paint keeps the spans inside the line and in its order.
    std::string_view gap(text.data() + done, static_cast<size_t>(span.first - 1 - done));
    std::string_view part(text.data() + (span.first - 1), static_cast<size_t>(span.last - span.first + 1));
    done = span.last;
    // The text before a name is mostly a few plain characters: it goes with the name.
    if (!plainLine && !PlainInHtml(gap)) {
      AppendHtml(t, gap, code);
      gap.remove_prefix(gap.size());  // empty, still in the line
    }
    // A name is mostly plain characters; comments and strings may hold any, and so may the
    // file name that a "$INCLUDE(" directive's name runs on into.
    bool plain = plainLine || PlainInHtml(part);
    switch (span.style) {
      case Style::Link:
        if (span.facts >= 0) {
          AppendShownLink(line, span, gap, part, plain);
          continue;
        }
        if (plain) {
          AppendLink(gap, span.slot, part);
          continue;
        }
        // A name is read by its own bytes, as in the index, whatever the rest of its line.
        t.Pieces({gap, LinkOpening(span.slot)});
        AppendHtml(t, part, TextCode(part));
        t.append("</a>");
        continue;
      case Style::Reserved:
        if (plain) {
          t.Pieces({gap, "<b>", part, "</b>"});
          continue;
        }
        t.Pieces({gap, "<b>"});
        AppendHtml(t, part, code);
        t.append("</b>");
        continue;
      case Style::Comment:
        t.append(gap);
        AppendSpanOpen(t, "c");
        break;
      case Style::String:
        t.append(gap);
        AppendSpanOpen(t, "s");
        break;
    }
    if (plain) {
      t.Pieces({part, "</span>"});
      continue;
    }
    AppendHtml(t, part, code);
    t.append("</span>");
  }
  std::string_view rest = text.substr(static_cast<size_t>(done));
  if (plainLine) {
    t.append(rest);
  } else {
    AppendHtml(t, rest, code);
  }
  t.push_back('\n');
  for (const std::string& diagnostic : line.diagnostics) {
    t.append("<strong class=\"dg\" role=\"note\">");
    AppendHtml(t, diagnostic);
    t.append("</strong>");
  }
}

void HtmlForm::WriteIndex() {
  FormText& t = text_;
  t.append("<section id=\"index\" aria-labelledby=\"index-h\">\n<h2 id=\"index-h\">Index</h2>\n");
  if (filesListed_) WriteFileTable();
  t.append("<p class=\"legend\">Every name and number with the lines where it stands; the mark "
           "behind a line says how: <span class=\"refs\"><span class=\"m0\">12*</span></span> "
           "declared, <span class=\"refs\"><span class=\"m1\">12=</span></span> assigned "
           "(<code>:=</code>), <span class=\"refs\"><span class=\"m2\">12:</span></span> "
           "labelled (a colon behind it), <span class=\"refs\"><span class=\"m3\">12</span></span> "
           "(no mark) used.");
  if (namesTold_) {
    t.append(" A declaration's kind stands behind its mark; in the listing a use that resolves "
             "links to the line of its declaration, and a name's title says the declaration's "
             "kind and path.");
  }
  t.append("</p>\n");
  int32_t inBlock = 0;
  int32_t entries = 0;
  ForEachEntry([&](int32_t e) {
    if (inBlock == 0) t.append("<div class=\"blk\"><dl class=\"index\">\n");
    // A name of FPC or DELPHI may begin with "&".
    const std::string& name = EntryName(e);
    t.append("<dt id=\"");
    AppendEntryId(t, e);
    t.append("\">");
    AppendHtml(t, name, LineCode::Utf8);
    t.append("</dt><dd class=\"refs\">");
    // The declarations of the name, in the order of its references.
    auto declared = std::lower_bound(declared_.begin(), declared_.end(), e,
                                     [](const DeclaredRef& d, int32_t slot) { return d.slot < slot; });
    ForEachRef(e, [&](const PlacedRef& ref) {
      AppendIndexRef(ref);
      if (ref.mark == RefMark::Declared && declared != declared_.end() && declared->slot == e &&
          declared->file == ref.file && declared->line == ref.line) {
        AppendDeclaredKind(declared->kind);
        ++declared;
      }
      ++referenceCount_;
      WriteOutSometimes();
    });
    t.append("</dd>\n");
    ++entries;
    if (++inBlock == kEntriesPerBlock) {
      t.append("</dl></div>\n");
      inBlock = 0;
    }
  });
  if (inBlock != 0) t.append("</dl></div>\n");
  if (entries == 0) t.append("<p>No names.</p>\n");
  t.append("</section>\n");
}

void HtmlForm::AppendFileIndexRef(const PlacedRef& ref) {
  auto mark = static_cast<size_t>(ref.mark);
  std::string line = std::to_string(ref.line);
  const RefPiece& opening = kMarkOpenings[mark];
  const RefPiece& closing = kMarkClosings[mark];
  std::string_view end(closing.text, closing.size);
  if (ref.file == 1) return text_.Pieces({std::string_view(opening.text, opening.size), line, kLinkTarget, line, end});
  std::string file = std::to_string(ref.file);
  // The opening's "#L" becomes "#F2-L".
  std::string_view start(opening.text, opening.size - 1);
  text_.Pieces({start, "F", file, "-L", line, kLinkTarget, file, ":", line, end});
}

void HtmlForm::WriteFileTable() {
  if (files_.size() < 2) return;
  FormText& t = text_;
  t.append("<table id=\"files\">\n<caption>Files</caption>\n<thead><tr><th scope=\"col\">File</th><th scope=\"col\">Path</th></tr></thead>\n<tbody>\n");
  for (size_t i = 0; i < files_.size(); ++i) {
    t.append("<tr><td class=\"num\">");
    AppendNumber(t, static_cast<int64_t>(i + 1));
    t.append("</td><td><code>");
    AppendHtmlText(t, files_[i].path);
    t.append("</code></td></tr>\n");
  }
  t.append("</tbody>\n</table>\n");
}

[[gnu::always_inline]] inline void HtmlForm::AppendIndexRef(const PlacedRef& ref) {
  if (ref.file != 1) return AppendFileIndexRef(ref);
  // Its pieces copied in blocks of a fixed size into room made once, its line number
  // written once and copied (bench case index-ref-blocks).
  auto mark = static_cast<size_t>(ref.mark);
  char* const digits = indexDigits_.data();
  if (ref.line != indexLine_) {
    // The next line mostly ends in another digit than 9: that digit counted up.
    bool next = ref.line == indexLine_ + 1 && indexCount_ > 0 && digits[indexCount_ - 1] != '9';
    if (next) {
      ++digits[indexCount_ - 1];
    } else {
      indexCount_ = static_cast<size_t>(PutDecimal(digits, static_cast<uint64_t>(ref.line)) - digits);
      if (indexCount_ > kIndexDigits) [[unlikely]] {
        // Too long for the blocks: forgotten, so that the next reference is written afresh.
        indexCount_ = 0;
        indexLine_ = -1;
        return AppendFileIndexRef(ref);
      }
    }
    indexLine_ = ref.line;
  }
  size_t count = indexCount_;
  // The room an index reference takes at most, the blocks copied whole included.
  constexpr size_t kRoom = 2 * sizeof(RefPiece::text) + 2 * kIndexDigits + kLinkTarget.size();
  char* p = text_.Room(kRoom);
  const RefPiece& opening = kMarkOpenings[mark];
  std::memcpy(p, opening.text, sizeof opening.text);
  p += opening.size;
  std::memcpy(p, digits, kIndexDigits);
  p += count;
  std::memcpy(p, kLinkTarget.data(), kLinkTarget.size());
  p += kLinkTarget.size();
  std::memcpy(p, digits, kIndexDigits);
  p += count;
  const RefPiece& closing = kMarkClosings[mark];
  std::memcpy(p, closing.text, sizeof closing.text);
  text_.Advance(p + closing.size);
}

void HtmlForm::WriteKeywords() {
  FormText& t = text_;
  t.append("<section id=\"keywords\" aria-labelledby=\"keywords-h\">\n<h2 id=\"keywords-h\">Reserved words</h2>\n");
  t.append("<table>\n<thead><tr><th scope=\"col\">Reserved word</th><th scope=\"col\">Uses</th></tr></thead>\n<tbody>\n");
  ForEachKeyword([&t](std::string_view name, int64_t count) {
    t.append("<tr><td><code>");
    AppendHtml(t, name, LineCode::Ascii);
    t.append("</code></td><td class=\"num\">");
    AppendNumber(t, count);
    t.append("</td></tr>\n");
  });
  t.append("</tbody>\n</table>\n</section>\n");
}

void HtmlForm::WriteSummary() {
  FormText& t = text_;
  int64_t names = 0;
  ForEachEntry([&names](int32_t) { ++names; });
  t.append("<section id=\"summary\" aria-labelledby=\"summary-h\">\n<h2 id=\"summary-h\">Summary</h2>\n");
  t.append("<table>\n<tbody>\n<tr><th scope=\"row\">Lines</th><td class=\"num\">");
  AppendNumber(t, SourceLines());
  t.append("</td></tr>\n<tr><th scope=\"row\">Names</th><td class=\"num\">");
  AppendNumber(t, names);
  t.append("</td></tr>\n<tr><th scope=\"row\">References</th><td class=\"num\">");
  AppendNumber(t, referenceCount_);
  t.append("</td></tr>\n</tbody>\n</table>\n");
  t.append("<h3>Files</h3>\n<table>\n<thead><tr><th scope=\"col\">File</th><th scope=\"col\">Path</th>"
           "<th scope=\"col\">Included at line</th><th scope=\"col\">Lines read</th></tr></thead>\n<tbody>\n");
  for (size_t i = 0; i < files_.size(); ++i) {
    const FormFile& file = files_[i];
    t.append("<tr><td class=\"num\">");
    AppendNumber(t, static_cast<int64_t>(i + 1));
    t.append("</td><td><code>");
    AppendHtmlText(t, file.path);
    t.append("</code></td><td class=\"num\">");
    if (file.fromLine > 0) {
      AppendLineLink(file.fromLine, file.fromFile);
      t.append(FileLineText(file.fromFile, file.fromLine));
      t.append("</a>");
    }
    t.append("</td><td class=\"num\">");
    AppendNumber(t, i == 0 ? SourceLines() : file.lines);
    t.append("</td></tr>\n");
  }
  t.append("</tbody>\n</table>\n<h3>Diagnostics</h3>\n");
  if (diagnosticCount_ == 0) t.append("<p>None.</p>\n");
  if (diagnosticCount_ != 0) WriteDiagnostics();
  t.append("</section>\n");
}

void HtmlForm::WriteDiagnostics() {
  FormText& t = text_;
  t.append("<ul>\n");
  FormText read;
  while (!diagnostics_.Empty()) {
    read.clear();
    diagnostics_.Take(read, sizeof(DiagnosticHead));
    DiagnosticHead head;
    std::memcpy(&head, read.data(), sizeof head);
    read.clear();
    diagnostics_.Take(read, head.size);
    t.append("<li>");
    auto file = static_cast<size_t>(head.file);
    int64_t lines = filesListed_ && file <= files_.size() ? files_[file - 1].lines : SourceLines();
    bool listed = head.line >= 1 && head.line <= lines;
    if (listed) AppendLineLink(head.line, head.file);
    t.append("Line ");
    t.append(FileLineText(head.file, head.line));
    if (listed) t.append("</a>");
    t.append(": <samp>");
    AppendHtmlText(t, read.View());
    t.append("</samp></li>\n");
    WriteOutSometimes();
  }
  t.append("</ul>\n");
}

void HtmlForm::End(int64_t sourceLines) {
  NoteSourceLines(sourceLines);
  WriteLines(true);
  if (openPage_ != 0) text_.append(kPageEnd);
  // The index finds the declarations of each name, in their order, by its entry.
  std::stable_sort(declared_.begin(), declared_.end(),
                   [](const DeclaredRef& a, const DeclaredRef& b) { return a.slot < b.slot; });
  WriteIndex();
  if (settings_.keywordStats) WriteKeywords();
  WriteSummary();
  text_.append("</main>\n</body>\n</html>\n");
  WriteOut();
}

void HtmlForm::AwaitFacts(int64_t line, int32_t first, int32_t slot, const void* named) {
  WaitingLine* waiting = Waiting(line);
  // A span that Paint did not take shows nothing more.
  if (waiting == nullptr || waiting->spans.empty() || waiting->spans.back().first != first) return;
  size_t span = waiting->spans.size() - 1;
  if (early_.Holds(named)) {
    ShowFacts(line, span, slot, early_.Facts());
    early_.Drop();
    return;
  }
  awaited_.push_back(AwaitedName{named, line, span});
}

void HtmlForm::OnNameFacts(const NameFacts& facts) {
  // Facts are told in the order of the text, as tokens are: they belong to the oldest name
  // awaiting them, or else to the token that comes next.
  if (awaited_.empty() || awaited_.front().named != facts.ref) return early_.Keep(facts, false);
  AwaitedName name = awaited_.front();
  awaited_.pop_front();
  WaitingLine* waiting = Waiting(name.line);
  // A line written before its names' facts came, its ring full, shows none.
  if (waiting == nullptr || name.span >= waiting->spans.size()) return;
  ShowFacts(name.line, name.span, waiting->spans[name.span].slot, facts);
}

void HtmlForm::ShowFacts(int64_t line, size_t span, int32_t slot, const NameFacts& facts) {
  const Declaration* shown = facts.declares != nullptr ? facts.declares : facts.target;
  if (shown == nullptr) return;
  WaitingLine& waiting = *Waiting(line);
  std::string& titles = waiting.titles;
  auto at = static_cast<uint32_t>(titles.size());
  titles.append(KindName(shown->kind)).append(" ");
  if (!shown->scope.empty()) titles.append(shown->scope).append(".");
  titles.append(shown->name);
  NameShown shownFacts{at, static_cast<uint32_t>(titles.size() - at), shown->file,
                        facts.declares != nullptr ? 0 : shown->line};
  if (facts.declares == nullptr && !facts.targetPage.empty()) {
    shownFacts.pageAt = static_cast<uint32_t>(titles.size());
    titles.append(PageHrefOf(facts.targetPage));
    shownFacts.pageSize = static_cast<uint32_t>(titles.size() - shownFacts.pageAt);
  }
  waiting.spans[span].facts = static_cast<int32_t>(waiting.shown.size());
  waiting.shown.push_back(shownFacts);
  if (facts.declares != nullptr) declared_.push_back(DeclaredRef{slot, shown->file, shown->line, shown->kind});
}

void HtmlForm::AppendShownLink(const WaitingLine& line, const Span& span, std::string_view gap, std::string_view part,
                               bool plain) {
  const NameShown& shown = line.shown[static_cast<size_t>(span.facts)];
  FormText& t = text_;
  t.append(gap);
  if (shown.targetLine == 0) {
    // The link to the index entry as every name has it, made once a name, without its end.
    std::string_view opening = LinkOpening(span.slot);
    t.append(opening.substr(0, opening.size() - kLinkTarget.size()));
  } else if (shown.pageSize != 0) {
    std::string_view page(line.titles.data() + shown.pageAt, shown.pageSize);
    t.Pieces({"<a href=\"", page, "#", LineAnchor(shown.targetFile, shown.targetLine)});
  } else {
    char* p = t.Room(kLineTarget.size() + kMostDigits + kMostWideDigits + 2);
    auto put = [&p](std::string_view piece) {
      std::memcpy(p, piece.data(), piece.size());
      p += piece.size();
    };
    put(kLineTarget);
    if (shown.targetFile != 1) {
      // "#L117" becomes "#F2-L117".
      p[-1] = 'F';
      p = PutDecimal(p, static_cast<uint32_t>(shown.targetFile));
      put("-L");
    }
    p = PutDecimal(p, static_cast<uint64_t>(shown.targetLine));
    t.Advance(p);
  }
  t.append("\" title=\"");
  std::string_view title(line.titles.data() + shown.titleAt, shown.titleSize);
  // Most titles are made of name characters, dots and a blank: found so at once.
  if (PlainInHtml(title)) {
    t.append(title);
  } else {
    AppendHtmlText(t, title);
  }
  t.append("\">");
  if (plain) {
    t.append(part);
  } else {
    AppendHtml(t, part, TextCode(part));
  }
  t.append(kLinkEnd);
}

std::string_view HtmlForm::PageHrefOf(std::string_view page) {
  if (page != hrefPage_ || href_.empty()) {
    hrefPage_.assign(page);
    href_ = PageHref(head_.projectPage, page);
  }
  return href_;
}

void HtmlForm::AppendDeclaredKind(DeclKind kind) {
  // Inside the reference's link, behind its mark: "12* function".
  constexpr std::string_view kClosing = "</a> ";
  text_.Truncate(text_.size() - kClosing.size());
  text_.Pieces({" ", KindName(kind), kClosing});
}

}  // namespace vinta
