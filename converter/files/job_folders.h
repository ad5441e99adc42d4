#pragma once
// The folders of one run of many jobs (a batch, a day's folder): each folder is listed
// once and swept of dead runs' files once for the whole run, not once per job, so that
// a thousand jobs in one folder cost what a thousand folders cost.
//
// A run that converts one job needs none: each lookup then lists the folder itself.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace polnex {

class JobFolders {
 public:
  // The names in `folder` ("" is the current folder) as the run first listed them; empty
  // when it cannot be listed. Safe from several threads at once.
  std::shared_ptr<const std::vector<std::string>> Names(const std::string& folder);

  // True the first time it is asked for a folder: that caller sweeps it.
  bool FirstVisit(const std::string& folder);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> names_;
  std::set<std::string> visited_;
};

}  // namespace polnex
