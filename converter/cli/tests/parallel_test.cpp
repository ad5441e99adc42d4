/*
 * Checks that RunInParallel calls the work once for each index, stays on the calling thread with
 * one worker, and reaches but does not exceed the number of workers asked for.
 */
#include "cli/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace polnex::cli {
namespace {

TEST(Parallel, EveryIndexOnceWhateverTheNumberOfWorkers) {
  // Covers zero workers, which must still do all the work, and more workers than there are
  // indexes.
  for (unsigned workers : {0u, 1u, 3u, 8u, 100u}) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{200}}) {
      std::vector<std::atomic<int>> done(count);
      RunInParallel(count, workers, [&](std::size_t i) { ++done[i]; });
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i].load(), 1) << workers << " " << i;
    }
  }
}

TEST(Parallel, OneWorkerTakesTheIndexesInOrderOnTheCallingThread) {
  // Neither container is locked, which holds only while the work stays on this thread.
  std::vector<std::size_t> order;
  std::set<std::thread::id> threads;
  RunInParallel(5, 1, [&](std::size_t i) {
    order.push_back(i);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(Parallel, WorkersRunAtOnceButNeverMoreThanAskedFor) {
  // Each piece of work waits until four are running together (or a generous time).
  std::mutex mutex;
  int running = 0, most = 0;
  RunInParallel(16, 4, [&](std::size_t) {
    {
      std::lock_guard lock(mutex);
      most = std::max(most, ++running);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // With too few workers the wait runs out and the final check fails, instead of the test
    // hanging.
    while (std::chrono::steady_clock::now() < until) {
      {
        std::lock_guard lock(mutex);
        // Tests the peak, which never falls, so work that leaves early cannot strand the rest.
        if (most >= 4) break;
      }
      std::this_thread::yield();
    }
    std::lock_guard lock(mutex);
    --running;
  });
  EXPECT_EQ(most, 4);
}

TEST(Parallel, ProcessorCountIsAtLeastOne) { EXPECT_GE(ProcessorCount(), 1u); }

}  // namespace
}  // namespace polnex::cli
