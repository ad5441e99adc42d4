#include "cli/parallel.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace polnex::cli {

void RunInParallel(std::size_t count, unsigned workers,
                   const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  const std::size_t wanted = std::min<std::size_t>(workers == 0 ? 1 : workers, count);
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the rest
    }
  }
  worker();
  for (std::thread& thread : threads) thread.join();
}

unsigned ProcessorCount() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

unsigned JobsTheOpenFileLimitAllows() {
#ifdef _WIN32
  return std::numeric_limits<unsigned>::max();  // handles, not a small table of files
#else
  // Files one conversion may hold open at once, with room to spare; and those the
  // program holds itself (its standard streams, the report).
  constexpr rlim_t kPerJob = 8, kOwn = 16;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<unsigned>::max();
  }
  if (limit.rlim_cur <= kOwn + kPerJob) return 1;
  const rlim_t jobs = (limit.rlim_cur - kOwn) / kPerJob;
  return jobs > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                     : static_cast<unsigned>(jobs);
#endif
}

}  // namespace polnex::cli
