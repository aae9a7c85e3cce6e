#pragma once
// The directives that act in FPC and DELPHI, read from a directive comment's text: the
// include directive, the conditional ones, the switches of comment nesting and the modes
// that bring in ObjPas. Every other directive is a comment.

#include <cstdint>
#include <string>
#include <string_view>

namespace vinta {

/// Mode: a mode that leaves the nesting of comments as it is.
enum class DirectiveKind : uint8_t { Other, Include, If, Else, EndIf, NestingOn, NestingOff, Mode };

struct Directive {
  DirectiveKind kind = DirectiveKind::Other;
  bool objPas = false;   // a mode that brings in ObjPas: {$MODE OBJFPC}, DELPHI, DELPHIUNICODE
  std::string argument;  // the include file's name as written
};

/// The directive whose text behind the "$" is `text`.
Directive ReadDirective(std::string_view text);

}  // namespace vinta
