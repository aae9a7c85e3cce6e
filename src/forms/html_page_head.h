#pragma once
// The parts of a page's head that every page of the HTML form has, a source's page and the
// project's index alike.

#include <string_view>

#include "forms/text_code.h"
#include "run/run_settings.h"

namespace vinta {

/// The page's opening up to its title's text: the document type, the character set, the
/// viewport and the generator.
template <class Out>
void AppendPageOpening(Out& t) {
  t.append("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  t.append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  t.append("<meta name=\"generator\" content=\"");
  t.append(kToolName);
  t.append(" ");
  t.append(versionText);
  t.append("\">\n<title>");
}

/// What follows the title's text, up to the end of the title element.
template <class Out>
void AppendTitleEnd(Out& t) {
  t.append(" \xE2\x80\x93 ");
  t.append(kToolName);
  t.append("</title>\n");
}

/// "Listed DATE TIME by VINTA 1.1, dialect DIALECT": when, by what and in which dialect.
template <class Out>
void AppendListedBy(Out& t, std::string_view date, std::string_view time, std::string_view dialect) {
  t.append("Listed <time datetime=\"");
  t.append(date);
  t.append("T");
  t.append(time);
  t.append("\">");
  t.append(date);
  t.append(" ");
  t.append(time);
  t.append("</time> by ");
  t.append(kToolName);
  t.append(" ");
  t.append(versionText);
  t.append(", dialect ");
  AppendHtml(t, dialect);
}

/// The id of the index entry of a name whose index text is `bytes`, read by `code`.
template <class Out>
void AppendEntryId(Out& t, std::string_view bytes, LineCode code) {
  // Names read in the code page stand apart from those in UTF-8: "\xE9" is no "\xC3\xA9".
  bool unicode = code == LineCode::Ascii || code == LineCode::Utf8;
  t.append(unicode ? std::string_view("i-") : std::string_view("i~"));
  AppendHtmlName(t, bytes, code);
}

}  // namespace vinta
