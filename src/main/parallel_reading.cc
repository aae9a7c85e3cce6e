#include "main/parallel_reading.h"

#include <algorithm>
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

/// The items of one pass: which is next, which have ended, how far ahead of the last one
/// delivered a worker may begin.
class Pass {
 public:
  Pass(size_t count, size_t window) : count_(count), window_(window), ended_(count, false) {}

  /// The next item for a worker, once the window lets it begin; `count` when none is left.
  size_t Take() {
    std::unique_lock<std::mutex> held(lock_);
    mayBegin_.wait(held, [&] { return next_ >= count_ || next_ - delivered_ < window_; });
    return next_ < count_ ? next_++ : count_;
  }
  void End(size_t item, std::exception_ptr failure) {
    std::lock_guard<std::mutex> held(lock_);
    ended_[item] = true;
    ++done_;
    if (failure && !failure_) failure_ = failure;
    itemEnded_.notify_all();
  }
  /// Waits at most `interval` for every item to end; the count of those that have.
  size_t AwaitAll(std::chrono::milliseconds interval) {
    std::unique_lock<std::mutex> held(lock_);
    itemEnded_.wait_for(held, interval, [&] { return done_ == count_; });
    return done_;
  }
  void AwaitItem(size_t item) {
    std::unique_lock<std::mutex> held(lock_);
    itemEnded_.wait(held, [&] { return ended_[item]; });
  }
  void Delivered(size_t item) {
    std::lock_guard<std::mutex> held(lock_);
    delivered_ = item + 1;
    mayBegin_.notify_all();
  }
  std::exception_ptr Failure() const { return failure_; }

 private:
  std::mutex lock_;
  std::condition_variable mayBegin_;
  std::condition_variable itemEnded_;
  size_t count_;
  size_t window_;
  std::vector<bool> ended_;
  size_t next_ = 0;
  size_t done_ = 0;
  size_t delivered_ = 0;
  std::exception_ptr failure_;
};

/// Runs `work` over the items of `pass` on `threads` threads while `overseer` runs on this
/// one; an exception of `work` is thrown once every thread has ended.
void RunPass(Pass& pass, size_t count, int threads, const std::function<void(size_t)>& work,
             const std::function<void()>& overseer) {
  auto worker = [&] {
    for (size_t i; (i = pass.Take()) < count;) {
      std::exception_ptr failure;
      try {
        work(i);
      } catch (...) {
        failure = std::current_exception();
      }
      pass.End(i, failure);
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
  overseer();
  for (std::thread& thread : pool) thread.join();
  if (pass.Failure()) std::rethrow_exception(pass.Failure());
}

}  // namespace

int JobsFor(int asked) {
  int jobs = asked > 0 ? asked : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, kMostJobs);
}

void ForEachInParallel(size_t count, int threads, const std::function<void(size_t)>& work,
                       const std::function<void(size_t)>& progress) {
  Pass pass(count, count);
  RunPass(pass, count, threads, work, [&] {
    for (size_t done; (done = pass.AwaitAll(kProgressInterval)) < count;) progress(done);
  });
  progress(count);
}

void ForEachInOrder(size_t count, int threads, size_t window, const std::function<void(size_t)>& work,
                    const std::function<void(size_t)>& deliver) {
  Pass pass(count, std::max<size_t>(window, 1));
  RunPass(pass, count, threads, work, [&] {
    for (size_t i = 0; i < count; ++i) {
      pass.AwaitItem(i);
      deliver(i);
      pass.Delivered(i);
    }
  });
}

}  // namespace vinta
