/*
 * Checks reading and building of environment blocks. Block() lays the bytes out by hand, which
 * gives the reading tests an input that does not depend on BuildEnvironmentBlock and gives the
 * building tests an expected result. Built blocks are also read back through Environment, so that
 * both sides have to agree on where the strings end and the path begins.
 */
#include "country/environment.h"

#include <gtest/gtest.h>

namespace vinta {
namespace {

using namespace std::string_literals;

// A block as the original system laid it out: strings, the closing zero, the count word, the path.
std::string Block(const std::vector<std::string>& strings, const std::string& path) {
  std::string block;
  for (const std::string& s : strings) block += s + '\0';
  // With no strings there is no ending zero yet; this one ends the single empty string, so that
  // the pair is complete.
  if (strings.empty()) block += '\0';
  // The s suffix keeps the zero bytes, at which a plain literal would be cut. The three bytes are
  // the closing zero and the count word 1, low byte first.
  return block + "\0\1\0"s + path + '\0';
}

TEST(EnvironmentTest, EmptyEnvironmentHoldsOneEmptyString) {
  CaseTables tables;
  Environment environment(Block({}, "C:\\BIN\\VINTA.EXE"));
  EXPECT_EQ(environment.EnvironmentCount(), 1);
  EXPECT_EQ(environment.EnvironmentString(1), "");
  EXPECT_EQ(environment.EnvironmentValue("PATH", tables), "");
  // An empty name is a prefix of the empty string, which has no '=' and is returned whole.
  EXPECT_EQ(environment.EnvironmentValue("", tables), "");
  EXPECT_EQ(environment.ProgramPath(), "C:\\BIN\\VINTA.EXE");
}

TEST(EnvironmentTest, StringsByIndex) {
  Environment environment(Block({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\", "NOEQUALS"}, "P"));
  EXPECT_EQ(environment.EnvironmentCount(), 3);
  struct Case {
    int index;
    std::string text;
  };
  // Numbers below 1 and beyond the third string give an empty text.
  for (const Case& c : {Case{-1, ""}, Case{0, ""}, Case{1, "COMSPEC=C:\\COMMAND.COM"},
                        Case{2, "PATH=C:\\"}, Case{3, "NOEQUALS"}, Case{4, ""}, Case{99, ""}}) {
    EXPECT_EQ(environment.EnvironmentString(c.index), c.text) << c.index;
  }
  EXPECT_EQ(environment.ProgramPath(), "P");
}

TEST(EnvironmentTest, ValueOfTheFirstStringThatBeginsWithTheName) {
  struct Case {
    std::vector<std::string> strings;
    std::string name, value;
  };
  // The name is upper-cased but the stored string is not: "helpdir" misses "HelpDir", while "h"
  // becomes "H" and matches it. The first match wins, so PATHEXT answers for PATH if it stands
  // first. The value starts behind the first '=', which leaves "B=C" of "A=B=C".
  const Case cases[] = {
      {{"PATHEXT=x", "PATH=y"}, "PATH", "x"},
      {{"PATH=y", "PATHEXT=x"}, "PATH", "y"},
      {{"PATH=y", "PATHEXT=x"}, "PATHE", "x"},
      {{"HELPDIR=C:\\HLP"}, "helpdir", "C:\\HLP"},
      {{"HelpDir=C:\\HLP"}, "helpdir", ""},
      {{"HelpDir=C:\\HLP"}, "h", "C:\\HLP"},
      {{"A=B=C"}, "A", "B=C"},
      {{"A="}, "A", ""},
      {{"X=1", "ABC"}, "AB", "ABC"},
      {{"FIRST=1", "SECOND=2"}, "", "1"},
      {{"FIRST=1"}, "SECOND", ""},
  };
  CaseTables tables;
  for (const Case& c : cases) {
    Environment environment(Block(c.strings, "P"));
    EXPECT_EQ(environment.EnvironmentValue(c.name, tables), c.value)
        << c.strings[0] << " " << c.name;
  }
}

TEST(EnvironmentTest, LongStringsAreCut) {
  std::string longValue(kPathCapacity + 10, 'v');
  std::string longPath(kPathCapacity + 10, 'p');
  Environment environment(Block({"LONG=" + longValue, "NEXT=1"}, longPath));
  EXPECT_EQ(environment.EnvironmentString(1).size(), kPathCapacity);
  // The cut applies to the returned text, not to the block, so the string behind the long one is
  // still found.
  EXPECT_EQ(environment.EnvironmentValue("NEXT", CaseTables()), "1");
  EXPECT_EQ(environment.ProgramPath(), longPath.substr(0, kPathCapacity));
}

TEST(EnvironmentTest, BuiltBlockUpperCasesNamesOnly) {
  CaseTables tables;
  // The empty entry is left out, "=odd" has an empty name and stays as it is, and "bare" has no
  // '=' and is upper-cased whole.
  std::string block = BuildEnvironmentBlock(
      {"HelpDir=/usr/Share", "", "path=/bin:/x", "=odd", "bare"}, "/usr/bin/vinta", tables);
  EXPECT_EQ(block, Block({"HELPDIR=/usr/Share", "PATH=/bin:/x", "=odd", "BARE"}, "/usr/bin/vinta"));
  Environment environment(block);
  EXPECT_EQ(environment.EnvironmentValue("HelpDir", tables), "/usr/Share");
  EXPECT_EQ(environment.ProgramPath(), "/usr/bin/vinta");
}

TEST(EnvironmentTest, BuiltBlockWithoutVariablesBeginsWithThePair) {
  std::string block = BuildEnvironmentBlock({}, "/bin/vinta", CaseTables());
  // The first two zeros are the pair, then come the count word and the path at offset 4.
  EXPECT_EQ(block, "\0\0\1\0/bin/vinta\0"s);
  Environment environment(block);
  EXPECT_EQ(environment.EnvironmentCount(), 1);
  EXPECT_EQ(environment.ProgramPath(), "/bin/vinta");
}

TEST(EnvironmentTest, BuiltBlockCutsEachString) {
  std::string value(kPathCapacity, 'v');
  std::string block =
      BuildEnvironmentBlock({"x=" + value}, std::string(kPathCapacity + 1, 'p'), CaseTables());
  Environment environment(block);
  // "x=" and 4095 characters make 4097; the cut to 4095 includes the name, so the value loses two
  // characters.
  EXPECT_EQ(environment.EnvironmentString(1), "X=" + value.substr(2));
  EXPECT_EQ(environment.ProgramPath().size(), kPathCapacity);
}

}  // namespace
}  // namespace vinta
