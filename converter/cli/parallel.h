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

// The number of processors this program may run on (those its affinity mask allows,
// as nproc counts them), at least 1.
unsigned ProcessorCount();

// How many jobs may be converted at once within the limit of open files: a job holds a
// few files open at a time (its outputs' temporary files, their folder's lock), and
// one more job than the limit allows would fail for want of a file, where it can as
// well wait for a worker. At least 1.
unsigned JobsTheOpenFileLimitAllows();

}  // namespace polnex::cli
