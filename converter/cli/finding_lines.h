#pragma once
// The job check's findings on the standard error, one line each after the program's
// name and a prefix ("polnex-convert: finding: 3. point 1012 observed twice ..."), each
// shown as Printable shows it. A large job raises hundreds of thousands: they are
// written from the survey a block of lines at a time.

#include <cstdio>
#include <string_view>

#include "survey/job_survey.h"

namespace polnex::cli {

// `prefix` follows the program's name, as in "SR12-A: finding: ". Returns 0, or the
// error number of a write that failed.
int WriteFindingLines(std::FILE* err, std::string_view prefix, const JobSurvey& survey);

}  // namespace polnex::cli
