#pragma once
// A job's binary files written from a readable description, for tests that need them
// on disk.

#include <string>
#include <string_view>

#include "jobtool/job_description.h"

namespace polnex::testing {

// Writes STEM.HVD / .CTX / .RTX as the description makes them.
inline void MakeJob(const std::string& stem, std::string_view description) {
  jobtool::WriteJob(jobtool::BuildJob(description), stem);
}

}  // namespace polnex::testing
