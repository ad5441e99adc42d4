#pragma once
// Runs work(0) ... work(count - 1) on up to `workers` threads at once, each index once,
// taken in order; returns when all are done. The calling thread is one of the workers.
// `work` must not throw. If the system gives fewer threads than asked for, the work is
// shared among those it gives.

#include <cstddef>
#include <functional>

namespace polnex::cli {

void RunInParallel(std::size_t count, unsigned workers,
                   const std::function<void(std::size_t)>& work);

// The number of processors, at least 1.
unsigned ProcessorCount();

}  // namespace polnex::cli
