/*
 * Runs one round-trip check against both kinds of scratch file, the unnamed one on disk and the
 * one in memory. The second round shows that a file read to its end can be filled again from the
 * start.
 */
#include "platform/scratch_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vinta {
namespace {

namespace fs = std::filesystem;

/// Appends pieces to `file` and reads them back in two rounds: the second begins once the
/// first is read whole.
void ExpectTheBytesBackInOrder(ScratchFile& file) {
  for (int round = 0; round < 2; ++round) {
    std::string written;
    for (int i = 0; i < 1000; ++i) {
      std::string piece = std::to_string(round) + ":" + std::to_string(i) + ";";
      ASSERT_TRUE(file.Append(piece.data(), piece.size()));
      written += piece;
    }
    std::string read;
    // The size divides no round evenly: the 5890 bytes of one round come back as seven full reads
    // and a last one of 451.
    char buffer[777];
    for (long count; (count = file.Read(buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<size_t>(count));
    EXPECT_EQ(read, written);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
  }
}

TEST(ScratchFileTest, AnUnnamedFileGivesItsBytesBackAndLeavesNoName) {
  std::string pattern = (fs::temp_directory_path() / "vinta-scratch-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  {
    std::unique_ptr<ScratchFile> file = UnnamedScratchFile(pattern);
    ExpectTheBytesBackInOrder(*file);
    // Tested while the file is still open, since its destructor has not run yet.
    EXPECT_TRUE(fs::is_empty(pattern));
  }
  fs::remove_all(pattern);
}

TEST(ScratchFileTest, OneInMemoryDoesTheSame) { ExpectTheBytesBackInOrder(*MemoryScratch()); }

}  // namespace
}  // namespace vinta
