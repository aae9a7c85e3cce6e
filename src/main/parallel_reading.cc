#include "main/parallel_reading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cleanup.h"

namespace vinta {

namespace {

constexpr std::chrono::milliseconds kProgressInterval{100};

}  // namespace

int JobsFor(int asked) {
  int jobs = asked > 0 ? asked : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, kMostJobs);
}

void ForEachInParallel(size_t count, int threads, const std::function<void(size_t)>& work,
                       const std::function<void(size_t)>& progress) {
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::condition_variable ended;
  size_t done = 0;
  std::exception_ptr failure;
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard<std::mutex> held(lock);
        if (!failure) failure = std::current_exception();
      }
      std::lock_guard<std::mutex> held(lock);
      ++done;
      ended.notify_one();
    }
  };
  std::vector<std::thread> pool;
  size_t wanted = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), count);
  {
    // The threads start with the interrupts held, so that an interrupt is taken by this
    // thread, which writes no file, and never in a worker between making a temporary
    // listing and remembering it.
    InterruptsHeld held;
    for (size_t t = 0; t < wanted; ++t) pool.emplace_back(worker);
  }
  {
    std::unique_lock<std::mutex> held(lock);
    while (!ended.wait_for(held, kProgressInterval, [&] { return done == count; })) {
      size_t now = done;
      held.unlock();
      progress(now);
      held.lock();
    }
  }
  for (std::thread& thread : pool) thread.join();
  progress(count);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vinta
