#include "files/job_folders.h"

#include "files/platform.h"

namespace polnex {

std::shared_ptr<const std::vector<std::string>> JobFolders::Names(const std::string& folder) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto found = names_.find(folder); found != names_.end()) return found->second;
  }
  // Listed outside the lock: two threads that ask at once may both list it, and the
  // first listing stays.
  auto names = std::make_shared<std::vector<std::string>>();
  platform::ListFolder(folder, *names);
  const std::lock_guard<std::mutex> lock(mutex_);
  return names_.emplace(folder, std::move(names)).first->second;
}

bool JobFolders::FirstVisit(const std::string& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return visited_.insert(folder).second;
}

}  // namespace polnex
