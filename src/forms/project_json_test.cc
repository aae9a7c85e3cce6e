/*
 * Runs ProjectJson over a small made project and compares the whole output with literal text.
 * MemoryScratch stands in for the parts that the sources' runs would leave, and StringChannel
 * collects what is written. A second test gives it a part whose reads fail and looks at the fault
 * raised.
 */
#include "forms/project_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "testing/made_declaration.h"
#include "testing/made_facts.h"
#include "testing/string_channels.h"

namespace vinta {
namespace {

/// a.pas declares Twice, used by itself and by b.pas; b.pas declares Once in its include
/// file and uses it; c.pas declares nothing.
ProjectFacts MadeProject() {
  SourceFacts a = MadeSource("a.pas");
  Declaration twice = MadeDeclaration("Twice", DeclKind::Function, 1, 3);
  twice.scope = "a";
  twice.column = 10;
  twice.body = true;
  a.decls = {twice};
  // A target source of -1 means the source itself, so this is a use of Twice within a.pas.
  a.refs = {MadeRef(1, 1, -1, 0)};
  SourceFacts b = MadeSource("lib/b.pas");
  b.files.push_back("lib/b.inc");
  Declaration once = MadeDeclaration("Once", DeclKind::Const, 2, 4);
  once.scope = "b";
  once.column = 1;
  b.decls = {once};
  // The first ref is to declaration 0 of source 0, the second to declaration 0 of lib/b.pas
  // itself. Twice so comes to 2 uses and Once to 1, the numbers in kDecls.
  b.refs = {MadeRef(1, 1, 0, 0), MadeRef(1, 1, -1, 0)};
  ProjectFacts project;
  // The last source has no declaration: it counts in the header's "sources":3 but gets no decl
  // record.
  project.sources = {a, b, MadeSource("c.pas")};
  return project;
}

std::unique_ptr<ScratchFile> Part(const std::string& records) {
  std::unique_ptr<ScratchFile> part = MemoryScratch();
  part->Append(records.data(), records.size());
  return part;
}

const char kHeader[] =
    "{\"type\":\"project\",\"schema\":2,\"tool\":\"VINTA\",\"version\":\"1.1\",\"dialect\":\"FPC\",\"sources\":3,"
    "\"date\":\"1991-03-07\",\"time\":\"09:05\"}\n";
const char kDecls[] =
    "{\"type\":\"decl\",\"source\":\"a.pas\",\"name\":\"Twice\",\"kind\":\"function\",\"scope\":\"a\",\"path\":"
    "\"a.pas\",\"line\":3,\"column\":10,\"body\":true,\"uses\":2}\n"
    "{\"type\":\"decl\",\"source\":\"lib/b.pas\",\"name\":\"Once\",\"kind\":\"const\",\"scope\":\"b\",\"path\":"
    "\"lib/b.inc\",\"line\":4,\"column\":1,\"body\":false,\"uses\":1}\n";

TEST(ProjectJsonTest, TheHeaderThenTheSourcesPartsThenADeclRecordPerDeclarationWithItsUses) {
  ProjectFacts project = MadeProject();
  StringChannel out;
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl");
  json.Begin();
  // The empty part ends at its first read and must add nothing, not even a blank line.
  const std::string parts[] = {"{\"type\":\"a\"}\n", "{\"type\":\"b\"}\n{\"type\":\"b2\"}\n", ""};
  for (const std::string& records : parts) json.AppendPart(*Part(records));
  json.End();
  EXPECT_EQ(out.text, kHeader + parts[0] + parts[1] + kDecls);
}

// Its first read already fails, which takes AppendPart into its error branch before a byte is
// copied.
struct Unreadable : ScratchFile {
  bool Append(const char*, size_t) override { return true; }
  long Read(char*, size_t) override { return -1; }
};

TEST(ProjectJsonTest, APartThatCannotBeReadIsAFileError) {
  ProjectFacts project = MadeProject();
  StringChannel out;
  ProjectJson json(project, ProjectJsonHead{"FPC", "1991-03-07", "09:05"}, out, "project.jsonl");
  // Begin stands outside the try, so a fault from the header is not taken for the one expected.
  json.Begin();
  try {
    Unreadable part;
    json.AppendPart(part);
    FAIL() << "read";
  } catch (const FileFault& fault) {
    EXPECT_EQ(fault.code, kReadError);
    EXPECT_EQ(fault.name, "project.jsonl");
  }
}

}  // namespace
}  // namespace vinta
