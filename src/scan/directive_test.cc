/*
 * Checks ReadDirective against tables of directive texts, each row holding a text and the answer
 * expected for it. The first test compares kind and argument, the second the objPas flag, and both
 * print the text of a failing row. The order of rows does not matter, as the function keeps no
 * state.
 */
#include "scan/directive.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(DirectiveTest, OnlyIncludesConditionalsAndNestingSwitchesAct) {
  struct Case {
    const char* text;  // behind the "$"
    DirectiveKind kind;
    const char* argument;
  };
  const Case cases[] = {
      {"I x.inc", DirectiveKind::Include, "x.inc"},
      {"i x86/cx86innr.inc", DirectiveKind::Include, "x86/cx86innr.inc"},
      {"INCLUDE version.inc", DirectiveKind::Include, "version.inc"},
      {"include  'my file.inc' ", DirectiveKind::Include, "my file.inc"},
      {"I+", DirectiveKind::Other, ""},
      {"I-", DirectiveKind::Other, ""},
      {"I %DATE%", DirectiveKind::Other, ""},
      {"I", DirectiveKind::Other, ""},
      {"INLINE ON", DirectiveKind::Other, ""},
      {"IFDEF FPC", DirectiveKind::If, ""},
      {"ifndef X", DirectiveKind::If, ""},
      {"IF defined(X)", DirectiveKind::If, ""},
      {"IFOPT R+", DirectiveKind::If, ""},
      {"ELSE", DirectiveKind::Else, ""},
      {"elseif Y", DirectiveKind::Else, ""},
      {"ENDIF X", DirectiveKind::EndIf, ""},
      {"IFEND", DirectiveKind::EndIf, ""},
      {"H+", DirectiveKind::Other, ""},
      {"mode delphi", DirectiveKind::NestingOff, ""},
      {"MODE TP", DirectiveKind::NestingOff, ""},
      {"MODE MACPAS", DirectiveKind::NestingOff, ""},
      {"MODE ISO", DirectiveKind::NestingOff, ""},
      {"MODE OBJFPC", DirectiveKind::NestingOn, ""},
      {"MODE FPC", DirectiveKind::NestingOn, ""},
      {"MODE DELPHIUNICODE", DirectiveKind::Mode, ""},
      {"MODE DELPHIX", DirectiveKind::Mode, ""},
      {"MODESWITCH NESTEDCOMMENTS-", DirectiveKind::NestingOff, ""},
      {"modeswitch nestedcomments+", DirectiveKind::NestingOn, ""},
      {"MODESWITCH ADVANCEDRECORDS", DirectiveKind::Other, ""},
  };
  for (const Case& c : cases) {
    Directive directive = ReadDirective(c.text);
    // EXPECT_EQ, unlike ASSERT_EQ, lets the loop go on, so one run shows every failing row.
    EXPECT_EQ(directive.kind, c.kind) << c.text;
    EXPECT_EQ(directive.argument, c.argument) << c.text;
  }
}

// The flag needs both the word MODE and an exact mode name: MODESWITCH OBJFPC, OBJFPC alone and
// MODE OBJFPCX leave it false.
TEST(DirectiveTest, TheModesOfObjPasAreTold) {
  struct Case {
    const char* text;  // behind the "$"
    bool objPas;
  };
  const Case cases[] = {
      {"mode objfpc", true},         {"MODE DELPHI", true},      {"Mode DelphiUnicode", true},
      {"mode  objfpc ", true},       {"mode fpc", false},        {"mode tp", false},
      {"mode macpas", false},        {"mode iso", false},        {"modeswitch objectivec1", false},
      {"modeswitch objfpc", false},  {"objfpc", false},          {"mode objfpcx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDirective(c.text).objPas, c.objPas) << c.text;
}

}  // namespace
}  // namespace vinta
