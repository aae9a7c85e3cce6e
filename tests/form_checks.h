#pragma once
// What the tests read back from the forms of a run: the references of the listing's index,
// the records of the JSON Lines form, and the links, anchors and index of the HTML page.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vinta::testing_files {

/// One reference as the index shows it: its line, its mark ('*', '=', ':' or ' ') and,
/// in FPC and DELPHI, its file.
struct ShownRef {
  int64_t line;
  char mark;
  int64_t file = 1;
  bool operator==(const ShownRef&) const = default;
};
using RefsByName = std::map<std::string, std::vector<ShownRef>>;

/// The lines of a listing, without their line ends.
inline std::vector<std::string_view> ListingLines(std::string_view listing) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < listing.size();) {
    size_t end = listing.find("\r\n", start);
    if (end == std::string_view::npos) end = listing.size();
    lines.push_back(listing.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

/// Appends the references of an index line's `refs` to `entry`. With `files` above 1 a
/// number behind which ":" and a digit follow, and which names one of them, is a file's:
/// "2:117*" is line 117 of file 2.
inline void AppendShownRefs(std::vector<ShownRef>& entry, std::string_view refs, int64_t files = 1) {
  auto digit = [&refs](size_t k) { return k < refs.size() && refs[k] >= '0' && refs[k] <= '9'; };
  auto number = [&](size_t& k) {
    int64_t value = 0;
    while (digit(k)) value = value * 10 + (refs[k++] - '0');
    return value;
  };
  for (size_t k = 0; k < refs.size();) {
    if (!digit(k)) {
      ++k;
      continue;
    }
    int64_t file = 1;
    int64_t line = number(k);
    if (files > 1 && line <= files && k < refs.size() && refs[k] == ':' && digit(k + 1)) {
      file = line;
      ++k;
      line = number(k);
    }
    char mark = k < refs.size() ? refs[k] : ' ';
    if (mark != '*' && mark != '=' && mark != ':') mark = ' ';
    entry.push_back(ShownRef{line, mark, file});
  }
}

/// The index of a listing written with -HEADDER:OFF and -KEYWORDS:OFF whose source had
/// `sourceLines` lines: every entry's name (in small letters, without blanks) and references.
inline RefsByName ListingIndex(std::string_view listing, int64_t sourceLines) {
  RefsByName index;
  std::vector<std::string_view> lines = ListingLines(listing);
  int64_t sourceSeen = 0;
  std::vector<ShownRef>* entry = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line[0] == '\f') {
      ++i;  // the empty line under the header
      continue;
    }
    if (sourceSeen < sourceLines) {
      ++sourceSeen;
      continue;
    }
    constexpr size_t kKey = 12;
    std::string_view refs;
    if (line.substr(0, kKey).find_first_not_of(' ') == std::string_view::npos) {
      refs = line.size() > kKey ? line.substr(kKey) : std::string_view();
    } else {
      // A long name fills whole keys and its references start on the next line, which
      // begins with the blanks of a key. A line number of five digits or more fills its
      // field as well: what follows the key is a name's rest when it holds a letter, "_" or
      // "$", or when it is digits alone, fills whole keys and the next line continues it.
      std::string_view rest = line.substr(std::min(kKey, line.size()));
      bool nameChars = rest.find_first_of("abcdefghijklmnopqrstuvwxyz_$") != std::string_view::npos;
      bool marks = rest.find_first_of("*=:") != std::string_view::npos;
      std::string_view digits = rest.substr(0, rest.find_last_not_of(' ') + 1);
      bool continued = i + 1 < lines.size() && lines[i + 1].substr(0, kKey) == std::string_view("            ");
      bool chunks = !marks && (nameChars || (digits.find(' ') == std::string_view::npos &&
                                             line.size() % kKey == 0 && continued));
      size_t nameEnd = chunks ? line.size() : kKey;
      if (nameEnd > line.size()) nameEnd = line.size();
      std::string_view name = line.substr(0, nameEnd);
      size_t first = name.find_first_not_of(' ');
      size_t last = name.find_last_not_of(' ');
      entry = &index[std::string(name.substr(first, last - first + 1))];
      refs = line.substr(nameEnd);
    }
    if (entry != nullptr) AppendShownRefs(*entry, refs);
  }
  return index;
}

/// The index of a listing of FPC or DELPHI written with -HEADDER:OFF and -KEYWORDS:OFF, whose
/// run opened `files` files, the source at `sourcePath`, and listed `sourceLines` lines of
/// it. Its include files are listed too: when there are any, the index is found by the
/// table of files that opens it. A name stands whole, left-aligned; one longer than the
/// key has its references on the lines below, one of the key's length right behind it.
inline RefsByName ObjectPascalIndex(std::string_view listing, int64_t files, std::string_view sourcePath,
                                    int64_t sourceLines) {
  std::vector<std::string_view> lines = ListingLines(listing);
  constexpr size_t kKey = 12;
  size_t first = 0;
  int64_t skipped = files > 1 ? files + 1 : sourceLines;  // the table and its blank line, or the source
  if (files > 1) {
    std::string opening = "    1 " + std::string(sourcePath);
    while (first + 2 < lines.size() && !(!lines[first].empty() && lines[first][0] == '\f' && lines[first + 2] == opening)) ++first;
  }
  RefsByName index;
  std::vector<ShownRef>* entry = nullptr;
  for (size_t i = first; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line[0] == '\f') {
      ++i;  // the empty line under the header
      continue;
    }
    if (skipped > 0) {
      --skipped;
      continue;
    }
    std::string_view refs = line.size() > kKey ? line.substr(kKey) : std::string_view();
    if (!line.empty() && line[0] != ' ') {
      // A name of the key's length has its references behind it, with a mark or a blank.
      bool alone = line.size() > kKey && line.find_first_of(" *=:", kKey) == std::string_view::npos;
      std::string_view name = line.substr(0, alone ? line.size() : std::min(line.find(' '), kKey));
      entry = &index[std::string(name)];
      refs = alone ? std::string_view() : refs;
    }
    if (entry != nullptr) AppendShownRefs(*entry, refs, files);
  }
  return index;
}

/// The text of field `key` of a JSON record as written by the JSON form (a string without
/// its escapes undone, or a number); empty when the record has none.
inline std::string Field(std::string_view record, std::string_view key) {
  std::string pattern = "\"" + std::string(key) + "\":";
  size_t at = record.find(pattern);
  if (at == std::string_view::npos) return {};
  size_t start = at + pattern.size();
  if (record[start] == '"') {
    size_t end = start + 1;
    while (end < record.size() && record[end] != '"') end += record[end] == '\\' ? 2 : 1;
    return std::string(record.substr(start + 1, end - start - 1));
  }
  size_t end = record.find_first_of(",}", start);
  return std::string(record.substr(start, end - start));
}

/// The records of a JSON Lines text, one a line.
inline std::vector<std::string> Records(std::string_view jsonl) {
  std::vector<std::string> records;
  for (size_t start = 0; start < jsonl.size();) {
    size_t end = jsonl.find('\n', start);
    if (end == std::string_view::npos) end = jsonl.size();
    records.emplace_back(jsonl.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

/// The references of the JSON form's ref records, by name, in the order of the records.
inline RefsByName JsonRefs(const std::vector<std::string>& records) {
  static const std::map<std::string, char> kMarks = {
      {"declared", '*'}, {"assigned", '='}, {"labelled", ':'}, {"used", ' '}};
  RefsByName refs;
  for (const std::string& record : records) {
    if (Field(record, "type") != "ref") continue;
    auto mark = kMarks.find(Field(record, "mark"));
    refs[Field(record, "name")].push_back(ShownRef{std::stoll(Field(record, "line")),
                                                   mark == kMarks.end() ? '?' : mark->second,
                                                   std::stoll(Field(record, "file"))});
  }
  return refs;
}

/// The records of `type`.
inline std::vector<std::string> OfType(const std::vector<std::string>& records, std::string_view type) {
  std::vector<std::string> found;
  for (const std::string& record : records) {
    if (Field(record, "type") == type) found.push_back(record);
  }
  return found;
}

/// The values of every `attribute="..."` in an HTML text.
inline std::vector<std::string> AttributeValues(std::string_view html, std::string_view attribute) {
  std::vector<std::string> values;
  std::string pattern = " " + std::string(attribute) + "=\"";
  for (size_t at = html.find(pattern); at != std::string_view::npos; at = html.find(pattern, at + 1)) {
    size_t start = at + pattern.size();
    values.emplace_back(html.substr(start, html.find('"', start) - start));
  }
  return values;
}

/// The in-page links of an HTML text whose target no element carries as its id.
inline std::vector<std::string> BrokenLinks(std::string_view html) {
  std::vector<std::string> idList = AttributeValues(html, "id");
  std::set<std::string> ids(idList.begin(), idList.end());
  std::vector<std::string> broken;
  for (const std::string& href : AttributeValues(html, "href")) {
    if (!href.empty() && href[0] == '#' && ids.count(href.substr(1)) == 0) broken.push_back(href);
  }
  return broken;
}

/// How many times `text` stands in `html`.
inline size_t Occurrences(std::string_view html, std::string_view text) {
  size_t count = 0;
  for (size_t at = html.find(text); at != std::string_view::npos; at = html.find(text, at + 1)) ++count;
  return count;
}

/// The index entries and the references in the HTML page's index.
struct PageIndexCounts {
  size_t entries;
  size_t refs;
};
inline PageIndexCounts HtmlIndexCounts(std::string_view html) {
  return {Occurrences(html, "<dt id=\"i-"), Occurrences(html, "<a class=\"m")};
}

}  // namespace vinta::testing_files
