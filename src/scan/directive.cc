/*
 * Sorts the text of one directive into a kind and, for an include, a file name. ReadDirective
 * takes the leading word and branches on it: includes go to IncludeDirective, modes and the
 * nested-comment switch are decided in place, and the remaining words are looked up among the
 * conditionals. Nothing is kept between calls, and text that fits no case comes back as Other, not
 * as an error.
 */
#include "scan/directive.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace vinta {

namespace {

using WordKind = std::pair<std::string_view, DirectiveKind>;

// Words that open, continue or close a conditional share a kind; the condition itself is neither
// evaluated nor passed on.
constexpr std::array kConditionals = {
    WordKind{"IF", DirectiveKind::If},         WordKind{"IFDEF", DirectiveKind::If},
    WordKind{"IFNDEF", DirectiveKind::If},     WordKind{"IFOPT", DirectiveKind::If},
    WordKind{"ELSE", DirectiveKind::Else},     WordKind{"ELSEIF", DirectiveKind::Else},
    WordKind{"ENDIF", DirectiveKind::EndIf},   WordKind{"IFEND", DirectiveKind::EndIf},
    // MacPas.
    WordKind{"IFC", DirectiveKind::If},        WordKind{"ELSEC", DirectiveKind::Else},
    WordKind{"ELIFC", DirectiveKind::Else},    WordKind{"ENDC", DirectiveKind::EndIf},
};

// {$MODE x}: the modes that read comments as Delphi does, and those that nest them.
constexpr std::array kModes = {
    WordKind{"DELPHI", DirectiveKind::NestingOff}, WordKind{"TP", DirectiveKind::NestingOff},
    WordKind{"MACPAS", DirectiveKind::NestingOff}, WordKind{"ISO", DirectiveKind::NestingOff},
    WordKind{"FPC", DirectiveKind::NestingOn},     WordKind{"OBJFPC", DirectiveKind::NestingOn},
};

// {$MODE x}: the modes whose units use ObjPas without naming it.
constexpr std::array<std::string_view, 3> kObjPasModes = {"OBJFPC", "DELPHI", "DELPHIUNICODE"};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// The run of letters at the start of `text`, upper-cased.
std::string LeadingWord(std::string_view text) {
  std::string word;
  for (char c : text) {
    if (!IsLetter(c)) break;
    word.push_back(c >= 'a' ? static_cast<char>(c - 32) : c);
  }
  return word;
}

// Skips spaces only, not tabs. The test for npos is needed because substr throws when its start
// lies past the end.
std::string_view SkipBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

DirectiveKind KindOf(std::string_view word, std::span<const WordKind> table) {
  for (const WordKind& entry : table) {
    if (entry.first == word) return entry.second;
  }
  return DirectiveKind::Other;
}

/// {$I name}, {$I 'a name'}; {$I+}, {$I-} and {$I %DATE%} are no includes.
Directive IncludeDirective(std::string_view rest) {
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return {};
  rest = SkipBlanks(rest);
  std::string_view name;
  if (!rest.empty() && rest[0] == '\'') {
    // For 'a b' the closing quote is found at 4, so 3 characters are taken. Without a closing
    // quote find gives npos, and the huge count takes all the rest.
    name = rest.substr(1, rest.find('\'', 1) - 1);
  } else {
    name = rest.substr(0, rest.find(' '));
  }
  if (name.empty() || (name.size() > 1 && name.front() == '%' && name.back() == '%')) return {};
  return Directive{.kind = DirectiveKind::Include, .argument = std::string(name)};
}

}  // namespace

Directive ReadDirective(std::string_view text) {
  std::string word = LeadingWord(text);
  // Upper-casing keeps the length, so the word's size is also where the rest begins.
  std::string_view rest = text.substr(word.size());
  if (word == "I" || word == "INCLUDE") return IncludeDirective(rest);
  if (word == "MODE") {
    std::string mode = LeadingWord(SkipBlanks(rest));
    bool objPas = std::find(kObjPasModes.begin(), kObjPasModes.end(), mode) != kObjPasModes.end();
    DirectiveKind kind = KindOf(mode, kModes);
    // DELPHI stands in both tables and gives NestingOff with objPas set; DELPHIUNICODE is only
    // among the ObjPas modes and gets Mode here, as does an unknown mode.
    if (kind == DirectiveKind::Other) kind = DirectiveKind::Mode;
    return Directive{.kind = kind, .objPas = objPas, .argument = {}};
  }
  if (word == "MODESWITCH") {
    rest = SkipBlanks(rest);
    std::string option = LeadingWord(rest);
    if (option != "NESTEDCOMMENTS") return {};
    // Only a minus directly behind the option turns nesting off; a plus, a blank or nothing turns
    // it on.
    bool off = rest.size() > option.size() && rest[option.size()] == '-';
    DirectiveKind kind = off ? DirectiveKind::NestingOff : DirectiveKind::NestingOn;
    return Directive{.kind = kind, .objPas = false, .argument = {}};
  }
  return Directive{.kind = KindOf(word, kConditionals), .objPas = false, .argument = {}};
}

}  // namespace vinta
