/*
 * Checks the two parallel loops and the choice of the thread count with real threads. The work
 * functions run on several threads at once, so what they share is atomic; the progress and deliver
 * functions run on the calling thread and may fill plain vectors.
 */
#include "main/parallel_reading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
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
    // Equal neighbours are allowed: two reports may come without an item ending between them.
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
  // The failure of item 10 stops no other item; the exception waits until all 50 are done.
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
  // Zero and negative numbers both stand for the machine's own count.
  EXPECT_EQ(JobsFor(0), JobsFor(-3));
}

}  // namespace
}  // namespace vinta

namespace vinta {
namespace {

TEST(ForEachInOrderTest, DeliversInOrderAndKeepsTheWorkWithinTheWindow) {
  for (size_t window : {1, 3, 64}) {
    constexpr size_t kItems = 200;
    std::vector<std::atomic<bool>> worked(kItems);
    std::atomic<size_t> delivered{0};
    std::atomic<bool> tooFarAhead{false};
    std::vector<size_t> order;
    ForEachInOrder(
        kItems, 8, window,
        [&](size_t i) {
          // With window 3 and items 0 to 4 delivered, item 7 may begin but item 8 may not. The
          // test raises `delivered` before the loop lets further work begin, so a late update
          // cannot cause a false alarm.
          if (i >= delivered.load() + window) tooFarAhead = true;
          // The later items end first, so that the order is not that of the ends.
          std::this_thread::sleep_for(std::chrono::microseconds((i % 7) * 50));
          worked[i] = true;
        },
        [&](size_t i) {
          EXPECT_TRUE(worked[i].load()) << i;
          order.push_back(i);
          delivered = i + 1;
        });
    EXPECT_FALSE(tooFarAhead.load()) << window;
    ASSERT_EQ(order.size(), kItems);
    for (size_t i = 0; i < kItems; ++i) EXPECT_EQ(order[i], i);
  }
}

}  // namespace
}  // namespace vinta
