#include "main/parallel_reading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace vinta {
namespace {

TEST(ForEachInParallelTest, DoesEachItemOnceAndEndsWithAllDone) {
  for (int threads : {1, 3, 8}) {
    std::vector<std::atomic<int>> done(1000);
    std::vector<size_t> progress;
    ForEachInParallel(done.size(), threads, [&](size_t i) { ++done[i]; },
                      [&](size_t count) { progress.push_back(count); });
    for (const std::atomic<int>& times : done) ASSERT_EQ(times.load(), 1) << threads;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), done.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  }
}

TEST(ForEachInParallelTest, ThrowsTheFailureOfAnItemOnceEveryItemWasDone) {
  std::atomic<int> done{0};
  EXPECT_THROW(ForEachInParallel(
                   50, 4,
                   [&](size_t i) {
                     ++done;
                     if (i == 10) throw std::runtime_error("item 10");
                   },
                   [](size_t) {}),
               std::runtime_error);
  EXPECT_EQ(done.load(), 50);
}

TEST(ForEachInParallelTest, NoItemsStillTellsTheEnd) {
  std::vector<size_t> progress;
  ForEachInParallel(0, 4, [](size_t) { FAIL(); }, [&](size_t count) { progress.push_back(count); });
  EXPECT_EQ(progress, std::vector<size_t>{0});
}

TEST(JobsForTest, KeepsTheThreadsBetweenOneAndTheMost) {
  EXPECT_EQ(JobsFor(1), 1);
  EXPECT_EQ(JobsFor(8), 8);
  EXPECT_EQ(JobsFor(kMostJobs + 1000), kMostJobs);
  EXPECT_GE(JobsFor(0), 1);
  EXPECT_EQ(JobsFor(0), JobsFor(-3));
}

}  // namespace
}  // namespace vinta
