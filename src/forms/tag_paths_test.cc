#include "forms/tag_paths.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

TEST(TagPathsTest, AFilesPathLeadsFromTheTagsFilesDirectory) {
  struct Case {
    const char* path;  // as the run opened it
    const char* tagsDirectory;
    const char* workingDirectory;
    const char* field;
  } cases[] = {
      {"prog.pas", "", "/home/u", "prog.pas"},
      {"src/prog.pas", "", "/home/u", "src/prog.pas"},
      {"./src/./prog.pas", "./", "/home/u", "src/prog.pas"},
      {"src/prog.pas", "src/", "/home/u", "prog.pas"},
      {"src/inc/x.inc", "src/", "/home/u", "inc/x.inc"},
      {"src/prog.pas", "out/", "/home/u", "../src/prog.pas"},
      {"src/../inc/x.inc", "out/deep/", "/home/u", "../../inc/x.inc"},
      {"../inc/x.inc", "", "/home/u", "../inc/x.inc"},
      // "\" separates as "/" does where the run opens a name.
      {"src\\inc\\x.inc", "src/", "/home/u", "inc/x.inc"},
      // A tags file above the current directory needs its names.
      {"prog.pas", "../", "/home/u", "u/prog.pas"},
      {"a/prog.pas", "../../", "/home/u", "home/u/a/prog.pas"},
      // One absolute, the other not: both taken from the current directory.
      {"prog.pas", "/home/u/tags/", "/home/u", "../prog.pas"},
      {"/home/u/src/prog.pas", "", "/home/u", "src/prog.pas"},
      {"/home/u/src/prog.pas", "/home/u/", "/elsewhere", "src/prog.pas"},
      // Trees that meet only at the root keep the absolute path.
      {"/usr/share/fpcsrc/rtl/unix/errors.pp", "/tmp/", "/home/u", "/usr/share/fpcsrc/rtl/unix/errors.pp"},
      {"prog.pas", "/tmp/", "/home/u", "/home/u/prog.pas"},
      // Above the root is the root.
      {"/../usr/x.pas", "/usr/", "/home/u", "x.pas"},
      // Without the current directory a path that needs it stays as opened.
      {"src/prog.pas", "/tmp/", "", "src/prog.pas"},
      {"src\\prog.pas", "../", "", "src/prog.pas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFromTags(c.path, TagsPlace{c.tagsDirectory, c.workingDirectory}), c.field)
        << c.path << " from " << c.tagsDirectory << " in " << c.workingDirectory;
  }
}

TEST(TagPathsTest, WhatTheFormatCannotHoldIsEscapedAsAFieldsValueIs) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {"plain/caf\xc3\xa9 x.pas", "plain/caf\xc3\xa9 x.pas"},
      {"tab\there.pas", "tab\\there.pas"},
      {"line\nend\r.pas", "line\\nend\\r.pas"},
      {"back\\slash", "back\\\\slash"},
      {"esc\x1b" "bel\x07" "del\x7f", "esc\\x1Bbel\\x07del\\x7F"},
  };
  for (const Case& c : cases) {
    std::string field = "before:";
    AppendTagField(field, c.text);
    EXPECT_EQ(field, std::string("before:") + c.field) << c.text;
  }
}

}  // namespace
}  // namespace vinta
