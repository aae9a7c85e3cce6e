#pragma once
// The directives that act in FPC and DELPHI, read from a directive comment's text: the
// include directive, the conditional ones and the switches of comment nesting. Every other
// directive is a comment.

#include <string>
#include <string_view>

namespace vinta {

enum class DirectiveKind { Other, Include, If, Else, EndIf, NestingOn, NestingOff };

struct Directive {
  DirectiveKind kind = DirectiveKind::Other;
  std::string argument;  // the include file's name as written
};

/// The directive whose text behind the "$" is `text`.
Directive ReadDirective(std::string_view text);

}  // namespace vinta
