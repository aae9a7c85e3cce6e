// One name, one file: names that differ from files on disk only in case, links, devices and
// the standard streams as the listing, run through the built vinta in a scratch directory.
// Each case checks the exit status, the whole of standard error and that no file was
// touched that the run should have left alone.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace vinta::testing_files;

const char kOtherProgram[] = "program Q;\nbegin\nend.\n";
const char kClash[] = " *** VINTA ERROR ***  FileName Clash\r\n";

/// A program that includes the file `name`.
std::string IncludingProgram(const std::string& name) {
  return "program Q;\n{$I " + name + "}\nbegin\nend.\n";
}

/// Builds the files of a case from steps: "d NAME" a directory, "f NAME" the program,
/// "F NAME" another program, "i NAME INCLUDED" a program that includes INCLUDED, "o NAME" an
/// old listing, "l NAME TARGET" a symbolic link.
void BuildFiles(const fs::path& root, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    std::string name = step.substr(2, step.find(' ', 2) - 2);
    switch (step[0]) {
      case 'd':
        fs::create_directories(root / name);
        break;
      case 'f':
        WriteFile(root / name, kProgram);
        break;
      case 'F':
        WriteFile(root / name, kOtherProgram);
        break;
      case 'i':
        WriteFile(root / name, IncludingProgram(step.substr(step.rfind(' ') + 1)));
        break;
      case 'o':
        WriteFile(root / name, kOldListing);
        break;
      case 'l':
        fs::create_symlink(step.substr(step.rfind(' ') + 1), root / name);
        break;
    }
  }
}

/// What a file held after BuildFiles.
std::string BuiltContent(const std::vector<std::string>& steps, const std::string& name) {
  for (const std::string& step : steps) {
    if (step[0] == 'i' && step.substr(2, step.rfind(' ') - 2) == name) {
      return IncludingProgram(step.substr(step.rfind(' ') + 1));
    }
    if (step.substr(2) != name) continue;
    if (step[0] == 'f') return kProgram;
    if (step[0] == 'F') return kOtherProgram;
    if (step[0] == 'o') return kOldListing;
  }
  return {};
}

/// `text` with each "@" replaced by the scratch directory `dir` as the system names it.
std::string InScratch(std::string text, const fs::path& dir) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, fs::canonical(dir).string());
  return text;
}

struct NameCase {
  const char* label;
  std::vector<std::string> files;
  std::vector<std::string> args;
  const char* cwd;
  const char* answer;  // standard input; none reads as no answer
  int code;
  std::string err;  // "@" stands for the scratch directory
  std::vector<std::string> unchanged = {};  // hold what they held before the run
  std::vector<std::string> listed = {};     // hold a listing afterwards
  std::vector<std::string> absent = {};     // do not exist afterwards
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class OneNameOneFile : public Scratch, public testing::WithParamInterface<NameCase> {};

TEST_P(OneNameOneFile, DecidesOnTheFileItWrites) {
  const NameCase& c = GetParam();
  BuildFiles(dir_, c.files);
  Launch launch;
  launch.cwd = c.cwd;
  if (c.answer != nullptr) {
    launch.input = Input::File;
    launch.stdinText = c.answer;
  }
  EXPECT_EQ(Run(c.args, launch), c.code);
  EXPECT_EQ(Err(), InScratch(c.err, dir_));
  for (const std::string& name : c.unchanged) {
    EXPECT_EQ(ReadFile(Path(name)), BuiltContent(c.files, name)) << name;
  }
  for (const std::string& name : c.listed) {
    EXPECT_NE(ReadFile(Path(name)).find("PROGRAM            1\r\n"), std::string::npos) << name;
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(Path(name))) << name;
  EXPECT_TRUE(TemporaryFiles().empty());
}

const std::string kLongestName = std::string(251, 'n') + ".lst";
const std::string kLongName = std::string(244, 'n') + ".lst";

INSTANTIATE_TEST_SUITE_P(
    Names, OneNameOneFile,
    testing::Values(
        // The listing names the source through a directory whose name also stands in
        // another case beside it.
        NameCase{"SourceThroughADirectoryOfOtherCase", {"d sub", "d SUB", "f sub/p.pas"},
                 {"p.pas", "../sub/p.pas"}, "sub", "y", 1, kClash, {"sub/p.pas"}},
        NameCase{"OldListingBesideADirectoryOfOtherCase",
                 {"f prog.pas", "o old.lst", "d OLD.LST"}, {"prog.pas", "old.lst"}, "", "n", 0,
                 "old.lst, already exists, OVERWRITE (Y/N)?", {"old.lst"}},
        NameCase{"DerivedListingWhenTheSourceStandsInOtherCase",
                 {"d sub", "d SUB", "f sub/p.pas", "F SUB/P.PAS", "o sub/p.vnl"}, {"sub/p.pas"}, "",
                 "n", 0, "sub/p.vnl, already exists, OVERWRITE (Y/N)?",
                 {"sub/p.vnl", "sub/p.pas", "SUB/P.PAS"}},
        NameCase{"LinkToTheSourceBesideItsNameInOtherCase",
                 {"f primes.pas", "F PRIMES.PAS", "l alias.lst primes.pas"},
                 {"primes.pas", "alias.lst"}, "", "y", 1, kClash, {"primes.pas", "PRIMES.PAS"}},
        NameCase{"SourceBesideAnEmptyDirectoryOfOtherCase", {"d sub", "d SUB", "f sub/p.pas"},
                 {"sub/p.pas", "-HEADDER:OFF"}, "", nullptr, 0, "", {"sub/p.pas"}, {"sub/p.vnl"}},
        NameCase{"TwoFilesThatDifferOnlyInCase", {"f primes.pas", "o primes.lst", "o PRIMES.LST"},
                 {"primes.pas", "PRIMES.LST"}, "", "n", 0,
                 "PRIMES.LST, already exists, OVERWRITE (Y/N)?", {"primes.lst", "PRIMES.LST"}},
        // A listing may not take the name of a file that a run reads, whether or not this
        // run reads it: "vinta *.pas" would replace the second source.
        NameCase{"SecondSourceAsTheListing", {"f a.pas", "F b.pas"}, {"a.pas", "b.pas"}, "",
                 "y", 1, kClash, {"a.pas", "b.pas"}},
        NameCase{"LinkToASourceAsTheListing", {"f a.pas", "F b.pas", "l out.lst b.pas"},
                 {"a.pas", "out.lst"}, "", "y", 1, kClash, {"a.pas", "b.pas"}},
        NameCase{"IncludeExtensionAsTheListing", {"i q.pas q.inc", "o q.inc"},
                 {"q.pas", "Q.Inc", "-PASCAL:FPC"}, "", "Y", 1, kClash, {"q.pas", "q.inc"}},
        // An include file that is the listing is refused when the run meets it.
        NameCase{"IncludeFileAsTheListing", {"i q.pas data.txt", "o data.txt"},
                 {"q.pas", "data.txt"}, "", "y", 1, "data.txt, already exists, OVERWRITE (Y/N)?",
                 {"q.pas", "data.txt"}},
        NameCase{"IncludeFileAsTheListingInFpc", {"i q.pas data.txt", "o data.txt"},
                 {"q.pas", "data.txt", "-PASCAL:FPC"}, "", "y", 1,
                 "data.txt, already exists, OVERWRITE (Y/N)?", {"q.pas", "data.txt"}},
        NameCase{"IncludeFileThroughALinkAsTheListing",
                 {"i q.pas data.txt", "o data.txt", "l out.lst data.txt"},
                 {"q.pas", "out.lst", "-PASCAL:DELPHI"}, "", "y", 1,
                 "out.lst -> @/data.txt, already exists, OVERWRITE (Y/N)?", {"q.pas", "data.txt"}},
        NameCase{"LinkToNoFile", {"f prog.pas", "l out.lst missing.lst"}, {"prog.pas", "out.lst"},
                 "", "y", 3, "Runtime error 3: out.lst: link to no file\r\n", {"prog.pas"}, {},
                 {"missing.lst"}},
        NameCase{"ListingNameOfTheLongestLength", {"f prog.pas"}, {"prog.pas", kLongestName}, "",
                 nullptr, 0, "", {"prog.pas"}, {kLongestName}},
        NameCase{"ListingNameThatLeavesNoRoomForTheTemporarySuffix", {"f prog.pas"},
                 {"prog.pas", kLongName}, "", nullptr, 0, "", {"prog.pas"}, {kLongName}},
        NameCase{"SourceIsNeverStandardInput", {"f prog.pas", "f -.IND"}, {"-", "out.lst"}, "",
                 nullptr, 1, "Parameters: File not known, parameter: -\r\n", {}, {}, {"out.lst"}}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

/// Who owns a file of a LinkCase.
enum class Owner { Root, OtherUser };

struct LinkCase {
  const char* label;
  bool sticky;  // the link stands in a sticky, world-writable directory
  Owner directoryOwner;
  Owner linkOwner;
  const char* listing;  // the listing parameter, relative to the scratch directory
  int code;
  std::string err;  // "@" stands for the scratch directory
  bool replaced;    // data/report holds the listing afterwards, else what it held
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class ListingThroughALink : public Scratch, public testing::WithParamInterface<LinkCase> {};

TEST_P(ListingThroughALink, NamesWhatItReplacesAndRefusesWhatTheKernelWouldNotFollow) {
  const LinkCase& c = GetParam();
  bool needsOwners = c.directoryOwner == Owner::OtherUser || c.linkOwner == Owner::OtherUser;
  if (needsOwners && !RunningAsRoot()) GTEST_SKIP() << "only root can give a link to another user";
  WriteFile(Path("prog.pas"), kProgram);
  fs::create_directories(Path("data"));
  WriteFile(Path("data/report"), kOldListing);
  fs::create_directories(Path("shared"));
  if (c.sticky) {
    ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
  }
  fs::create_symlink("../data/report", Path("shared/out.vnl"));
  fs::create_symlink("../data", Path("shared/sub"));
  auto uid = [](Owner owner) { return owner == Owner::Root ? 0 : kUnprivilegedUser; };
  if (needsOwners) {
    ASSERT_EQ(chown(Path("shared").c_str(), uid(c.directoryOwner), uid(c.directoryOwner)), 0);
    ASSERT_EQ(lchown(Path("shared/out.vnl").c_str(), uid(c.linkOwner), uid(c.linkOwner)), 0);
    ASSERT_EQ(lchown(Path("shared/sub").c_str(), uid(c.linkOwner), uid(c.linkOwner)), 0);
  }
  EXPECT_EQ(Run({"prog.pas", c.listing}, Input::File, "y"), c.code);
  EXPECT_EQ(Err(), InScratch(c.err, dir_));
  std::string report = ReadFile(Path("data/report"));
  if (c.replaced) {
    EXPECT_NE(report.find("PROGRAM            1\r\n"), std::string::npos) << report;
  } else {
    EXPECT_EQ(report, kOldListing);
  }
  EXPECT_TRUE(fs::is_symlink(Path("shared/out.vnl")));
  EXPECT_TRUE(TemporaryFiles().empty());
}

const char kForeignLink[] = ": link of another user in a sticky directory\r\n";

INSTANTIATE_TEST_SUITE_P(
    Links, ListingThroughALink,
    testing::Values(
        LinkCase{"QuestionNamesTheFileReplaced", false, Owner::Root, Owner::Root, "shared/out.vnl", 0,
                 "shared/out.vnl -> @/data/report, already exists, OVERWRITE (Y/N)?", true},
        LinkCase{"ForeignLinkInAStickyDirectory", true, Owner::Root, Owner::OtherUser,
                 "shared/out.vnl", 5, std::string("Runtime error 5: shared/out.vnl") + kForeignLink,
                 false},
        LinkCase{"ForeignLinkAsADirectoryOfThePath", true, Owner::Root, Owner::OtherUser,
                 "shared/sub/report", 5,
                 "shared/sub/report, already exists, OVERWRITE (Y/N)?\r\n"
                 "Runtime error 5: shared/sub/report" + std::string(kForeignLink), false},
        LinkCase{"LinkOfTheDirectorysOwner", true, Owner::OtherUser, Owner::OtherUser,
                 "shared/out.vnl", 0,
                 "shared/out.vnl -> @/data/report, already exists, OVERWRITE (Y/N)?", true},
        LinkCase{"OwnLinkInAStickyDirectory", true, Owner::OtherUser, Owner::Root, "shared/out.vnl", 0,
                 "shared/out.vnl -> @/data/report, already exists, OVERWRITE (Y/N)?", true}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

/// Where the listing of a StreamCase ends up; Untouched: nowhere, and standard output holds
/// what it held before.
enum class ListingPlace { StandardOutput, Piped, File, Nowhere, Untouched };

struct StreamCase {
  const char* label;
  std::vector<std::string> args;
  Output output;
  const char* outName;
  bool appended;  // standard output held an old listing, which stays before the new one
  int code;
  bool consoleShown;  // standard error holds the Console text of a plain run, then `err`
  const char* err;
  ListingPlace place;
  bool noisy = false;  // the source makes the Console write long before the run ends
  const char* include = nullptr;  // a file that the source includes
};

/// A source whose Console text passes what the Console holds back before it writes.
std::string NoisyProgram() {
  std::string source = "program P;\n";
  for (int i = 0; i < 3000; ++i) source += "{$I NOFILE.INC}\n";
  return source + "begin\nend.\n";
}

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.label; }

class ListingStream : public Scratch, public testing::WithParamInterface<StreamCase> {};

TEST_P(ListingStream, IsWrittenWhereTheShellPointedIt) {
  const StreamCase& c = GetParam();
  std::string program = c.noisy ? NoisyProgram() : c.include != nullptr ? IncludingProgram(c.include) : kProgram;
  WriteFile(Path("prog.pas"), program);
  // A plain run gives the listing and the Console text that the case must show.
  ASSERT_EQ(Run({"prog.pas", "plain.vnl"}), 0);
  std::string listing = ReadFile(Path("plain.vnl"));
  std::string console = Out();
  fs::remove(Path("plain.vnl"));

  if (c.appended) WriteFile(Path(c.outName), kOldListing);
  Launch launch;
  launch.output = c.output;
  launch.outName = c.outName;
  EXPECT_EQ(Run(c.args, launch), c.code);
  EXPECT_EQ(Err(), (c.consoleShown ? console : std::string()) + c.err);
  std::string before = c.appended ? kOldListing : "";
  switch (c.place) {
    case ListingPlace::StandardOutput:
      EXPECT_TRUE(Out() == before + listing)
          << "standard output holds " << Out().size() << " bytes";
      break;
    case ListingPlace::Piped:
      EXPECT_TRUE(Piped() == listing) << "the pipe got " << Piped().size() << " bytes";
      break;
    case ListingPlace::File:
      EXPECT_TRUE(ReadFile(Path("o.lst")) == listing) << "o.lst holds another listing or none";
      break;
    case ListingPlace::Nowhere:
      EXPECT_EQ(Out().find("PROGRAM"), std::string::npos);
      break;
    case ListingPlace::Untouched:
      EXPECT_EQ(Out(), before);
      break;
  }
  EXPECT_EQ(ReadFile(Path("prog.pas")), program);
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ListingStream,
    testing::Values(
        StreamCase{"DashIsStandardOutput", {"prog.pas", "-"}, Output::File, "out.txt", false, 0,
                   true, "", ListingPlace::StandardOutput},
        StreamCase{"DevStdoutIsAppendedTo", {"prog.pas", "/dev/stdout"}, Output::Append,
                   "log.txt", true, 0, true, "", ListingPlace::StandardOutput},
        StreamCase{"TheFileThatIsStandardOutput", {"prog.pas", "log.txt"}, Output::Append,
                   "log.txt", true, 0, true, "", ListingPlace::StandardOutput},
        StreamCase{"DevStdoutAsANewFile", {"prog.pas", "/dev/stdout"}, Output::File, "out.txt",
                   false, 0, true, "", ListingPlace::StandardOutput},
        StreamCase{"DevStdoutThroughAPipe", {"prog.pas", "/dev/stdout"}, Output::Pipe, "unused",
                   false, 0, true, "", ListingPlace::Piped},
        StreamCase{"DashThroughAPipe", {"prog.pas", "-"}, Output::Pipe, "unused", false, 0,
                   true, "", ListingPlace::Piped},
        StreamCase{"StandardOutputThatIsTheSource", {"prog.pas", "-"}, Output::Append,
                   "prog.pas", false, 1, false, kClash, ListingPlace::Nowhere},
        // A standard output that is a regular file is written at the end, after every
        // include file was checked against it.
        StreamCase{"StandardOutputThatIsAnIncludeFile", {"prog.pas", "-"}, Output::ReadWrite,
                   "q.inc", true, 1, false,
                   " VINTA (v.1.1)\r\n   Date: 1991-03-07     Time: 09:05     Page:   0\b\b\b  1"
                   "\r\n *** VINTA ERROR ***  FileName Clash\r\n",
                   ListingPlace::Untouched, false, "q.inc"},
        // The Console text would follow the listing's lines; only the report stands after it.
        StreamCase{"DashIntoAClosedPipe", {"prog.pas", "-"}, Output::BrokenPipe, "unused", false,
                   101, true, "Runtime error 101: standard output: write error\r\n",
                   ListingPlace::Nowhere},
        // A Console that cannot be written is given up; the listing is still put in place.
        StreamCase{"ConsoleIntoAClosedPipe", {"prog.pas", "o.lst"}, Output::BrokenPipe, "unused",
                   false, 101, false, "Runtime error 101: standard output: write error\r\n",
                   ListingPlace::File, true}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.label; });

using Devices = Scratch;

TEST_F(Devices, BlockDeviceIsNeverWritten) {
  // A node of a block device that no driver serves here: were it opened, nothing would be
  // written, but the refusal comes before any open.
  if (mknod(Path("disk").c_str(), S_IFBLK | 0600, makedev(240, 0)) != 0) {
    GTEST_SKIP() << "block device nodes cannot be made here (needs root)";
  }
  WriteFile(Path("prog.pas"), kProgram);
  EXPECT_EQ(Run({"prog.pas", "disk"}), 5);
  EXPECT_EQ(Err(), "Runtime error 5: disk: is a block device\r\n");
  EXPECT_TRUE(fs::is_block_file(Path("disk")));
}

TEST_F(Devices, ReplacedListingKeepsItsOwnerButNoSetIdBit) {
  if (!RunningAsRoot()) GTEST_SKIP() << "only root can give a file to another user";
  WriteFile(Path("prog.pas"), kProgram);
  WriteFile(Path("old.lst"), kOldListing);
  ASSERT_EQ(chown(Path("old.lst").c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  ASSERT_EQ(chmod(Path("old.lst").c_str(), 04754), 0);
  EXPECT_EQ(Run({"prog.pas", "old.lst"}, Input::File, "y"), 0);
  struct stat info;
  ASSERT_EQ(stat(Path("old.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kUnprivilegedUser);
  EXPECT_EQ(info.st_gid, kUnprivilegedUser);
  EXPECT_EQ(info.st_mode & 07777, 0754u);
  EXPECT_NE(ReadFile(Path("old.lst")), kOldListing);
}

TEST_F(Devices, DiskWithoutFreeInodesIsAWriteError) {
  // A file system of one inode, held by its root directory.
  fs::create_directory(Path("full"));
  if (mount("tmpfs", Path("full").c_str(), "tmpfs", 0, "size=64k,nr_inodes=1") != 0) {
    GTEST_SKIP() << "no file system can be mounted here (needs root)";
  }
  WriteFile(Path("prog.pas"), kProgram);
  int code = Run({"prog.pas", "full/out.lst"});
  std::string err = Err();
  umount(Path("full").c_str());
  EXPECT_EQ(code, 101);
  EXPECT_EQ(err, "Runtime error 101: full/out.lst: No space left on device\r\n");
}

TEST_F(Devices, LargeFormIsWrittenWholeAndGivesBackTheRoomReservedAheadOfIt) {
  // The temporary file's room is reserved ahead in megabytes; the listing in place holds
  // its text alone, and what was reserved past it is freed.
  std::string body = "program Big;\nbegin\n";
  for (int i = 0; i < 60000; ++i) body += "  Counter" + std::to_string(i % 700) + " := Counter + 1;\n";
  WriteFile(Path("big.pas"), body + "end.\n");
  ASSERT_EQ(Run({"big.pas", "big.jsonl", "-FORMAT:JSON"}), 0);
  std::string text = ReadFile(Path("big.jsonl"));
  ASSERT_GT(text.size(), size_t{8} << 20);
  // Written into the room reserved, it is the same text as the form on standard output.
  ASSERT_EQ(Run({"big.pas", "-", "-FORMAT:JSON"}), 0);
  EXPECT_TRUE(Out() == text) << "the form on standard output differs, " << Out().size() << " bytes";
  struct stat info;
  ASSERT_EQ(stat(Path("big.jsonl").c_str(), &info), 0);
  EXPECT_EQ(static_cast<size_t>(info.st_size), text.size());
  constexpr off_t kBlockUnit = 512;
  EXPECT_LT(info.st_blocks * kBlockUnit, info.st_size + (off_t{1} << 20));
}

TEST_F(Devices, DiskWithoutRoomToReserveStillTakesASmallListing) {
  // 64 KB hold the listing of a small program but not the first room reserved for it.
  fs::create_directory(Path("small"));
  if (mount("tmpfs", Path("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no file system can be mounted here (needs root)";
  }
  WriteFile(Path("prog.pas"), kProgram);
  int code = Run({"prog.pas", "small/out.lst"});
  std::string listing = ReadFile(Path("small/out.lst"));
  umount(Path("small").c_str());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Err(), "");
  EXPECT_NE(listing.find("PROG.PAS"), std::string::npos) << listing;
}

TEST_F(Devices, ReadOnlyIncludeFileIsFoundByAnOrdinaryUser) {
  // Installed sources belong to root and are read-only for everybody else.
  WriteFile(Path("prog.pas"), "program P;\n{$I LIMITS.INC}\nbegin\nend.\n");
  WriteFile(Path("limits.inc"), "const Top = 10;\n");
  ASSERT_EQ(chmod(Path("limits.inc").c_str(), 0444), 0);
  HandOverToUnprivilegedUser();
  ASSERT_EQ(chown(Path("limits.inc").c_str(), 0, 0), 0);
  Launch launch;
  launch.unprivileged = true;
  EXPECT_EQ(Run({"prog.pas", "-HEADDER:OFF"}, launch), 0);
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Out().find("not possible"), std::string::npos) << Out();
  EXPECT_NE(ReadFile(Path("prog.vnl")).find("\r\ntop "), std::string::npos);
}

/// The directories that a run read, from an strace log of its getdents64 calls.
std::vector<std::string> DirectoriesRead(const std::string& log) {
  std::vector<std::string> read;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    size_t open = line.find("getdents64(");
    size_t from = line.find('<', open);
    if (open == std::string::npos || from == std::string::npos) continue;
    std::string directory = line.substr(from + 1, line.find('>', from) - from - 1);
    if (std::find(read.begin(), read.end(), directory) == read.end()) read.push_back(directory);
  }
  return read;
}

TEST_F(Devices, NamesAsSpelledOnDiskReadNoDirectory) {
  if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  fs::create_directories(Path("src"));
  fs::create_directories(Path("out"));
  // Include names are upper-cased: A.INC stands so on disk, b.inc must be looked for.
  WriteFile(Path("src/prog.pas"), "program P;\n{$I A.INC}\n{$I B.INC}\n{$I B.INC}\nbegin\nend.\n");
  WriteFile(Path("src/A.INC"), "const A = 1;\n");
  WriteFile(Path("src/b.inc"), "const B = 2;\n");
  WriteFile(Path("out/prog.vnl"), kOldListing);
  auto readBy = [this](const std::string& listing) {
    // The leak checker of a sanitizer build cannot work under a tracer.
    std::string command = "cd " + Path("src").string() +
                          " && ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=getdents64" +
                          " -o ../trace " + VINTA_BINARY + " prog.pas " + listing +
                          " >/dev/null 2>&1 <../answer";
    WriteFile(Path("answer"), "y");
    EXPECT_EQ(system(command.c_str()), 0);
    return DirectoriesRead(ReadFile(Path("trace")));
  };
  std::string src = Path("src").string();
  std::string out = Path("out").string();
  EXPECT_EQ(readBy("../out/prog.vnl"), std::vector<std::string>{src});
  // A new listing's directory is read once, to find the listing in another case.
  EXPECT_EQ(readBy("../out/new.vnl"), (std::vector<std::string>{out, src}));
}

}  // namespace
