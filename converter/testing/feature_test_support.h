#pragma once
// What the point-feature tests share: whole files as text, job files made from a
// description, and a progress sink that remembers.

#include <string>
#include <string_view>

#include "jobtool/job_description.h"
#include "testing/file_text.h"
#include "testing/recording_progress.h"

namespace polnex::testing {

// Writes STEM.HVD / .CTX / .RTX as the description makes them.
inline void MakeJob(const std::string& stem, std::string_view description) {
  jobtool::WriteJob(jobtool::BuildJob(description), stem);
}

}  // namespace polnex::testing
