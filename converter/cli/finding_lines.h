#pragma once
// The job check's findings on the standard error, one line each after the program's
// name and a prefix ("polnex-convert: finding: 3. point 1012 observed twice ..."), each
// shown as Printable shows it. A large job raises hundreds of thousands: their lines are
// made in blocks, and can be made ahead (while the conversion goes on) and written
// once the run's warnings are out.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "survey/job_survey.h"

namespace polnex::cli {

class FindingLines {
 public:
  // `prefix` follows the program's name, as in "SR12-A: finding: ".
  explicit FindingLines(std::string_view prefix);

  // The lines of `findings` from the first one not yet made, up to `upto` findings
  // made in all (all of them by default).
  void Add(const FindingList& findings, std::size_t upto = SIZE_MAX);
  // Writes the lines made, freeing each block once written. The standard error has
  // nowhere to report its own failure, as with the warnings.
  void Write(std::FILE* err);

 private:
  std::string head_;
  std::vector<std::string> blocks_;
  std::size_t made_ = 0;  // findings whose lines are made
};

// The survey's findings' lines written a block at a time.
void WriteFindingLines(std::FILE* err, std::string_view prefix, const JobSurvey& survey);

}  // namespace polnex::cli
