#include "forms/spill_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scratch_file.h"

namespace vinta {
namespace {

/// A file system that counts the scratch files it hands out, each in memory.
class ScratchCounting : public FileSystem {
 public:
  FoundFile Find(const std::string&, const std::string&) override { return {}; }
  FoundFile StandardOutput() override { return {}; }
  bool CanOpen(const FoundFile&, int) override { return false; }
  std::unique_ptr<ByteSource> OpenForReading(const FoundFile&, const std::string&) override { return nullptr; }
  ReadableFile OpenRegularFile(const FoundFile&) override { return {}; }
  std::unique_ptr<ListingTarget> CreateListing(const FoundFile&) override { return nullptr; }
  std::unique_ptr<ScratchFile> CreateScratch() override {
    ++scratchFiles;
    return MemoryScratch();
  }
  int scratchFiles = 0;
};

/// Piece `i` of a stream: its number and a run of letters, of many lengths.
std::string Piece(int i) { return std::to_string(i) + std::string(static_cast<size_t>(i % 997), 'a' + i % 26) + ";"; }

TEST(SpillQueueTest, BytesComeBackInTheirOrderAcrossMemoryAndTheScratchFile) {
  ScratchCounting files;
  SpillQueue queue(files, "out.jsonl");
  std::string all;
  FormText taken;
  // Appends and takes interleaved, the queue growing far past its memory, then emptied.
  for (int i = 0; i < 20000; ++i) {
    std::string piece = Piece(i);
    queue.Append(piece);
    all += piece;
    if (i % 3 == 0) queue.Take(taken, std::min<size_t>(100, queue.Appended() - queue.Taken()));
  }
  EXPECT_GT(queue.Appended() - queue.Taken(), 2 * SpillQueue::kMemoryBytes);
  EXPECT_EQ(files.scratchFiles, 1);
  while (!queue.Empty()) queue.MoveTo(taken, queue.Appended());
  EXPECT_TRUE(taken.View() == all);
  // Once empty it takes bytes again, from memory.
  queue.Append("more");
  queue.MoveTo(taken, queue.Appended());
  EXPECT_EQ(taken.View().substr(taken.size() - 4), "more");
  EXPECT_EQ(files.scratchFiles, 1);
}

TEST(SpillQueueTest, MovesNoMoreThanAskedAndNoneBeyondWhatWaits) {
  ScratchCounting files;
  SpillQueue queue(files, "out.html");
  queue.Append("abcdef");
  FormText out;
  queue.MoveTo(out, 4);
  EXPECT_EQ(out.View(), "abcd");
  queue.MoveTo(out, 100);
  EXPECT_EQ(out.View(), "abcdef");
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(files.scratchFiles, 0);
}

}  // namespace
}  // namespace vinta
