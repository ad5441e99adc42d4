// The check report of the job with four mistakes: the mistakes under "Findings", and
// apart from them, under "Information", what the check could not check (the backsight
// taken from the misnumbered setup) and what is legal but listed, each with the number
// the other lists give it.

#include "survey/check_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "survey/tests/survey_fixture.h"

namespace polnex {
namespace {

std::string ReportOf(const std::string& description,
                     const std::optional<std::string>& pf = std::nullopt) {
  RunOptions run;
  run.RunSuffix = "-A";  // the job's name is SR12-A
  const CheckOptions check;
  const JobSurvey survey = testing::SurveyOf(description, check, pf, run);
  StringSink out;
  WriteCheckReport(out, CheckReportInfo{"SR12-A", run, check, LocalTime{2004, 3, 1, 14, 5, 9}},
                   survey);
  return out.Text();
}

// The lines from the one starting `first` up to the next empty line.
std::string Section(const std::string& report, const std::string& first) {
  const std::size_t at = report.find("\r\n" + first);
  if (at == std::string::npos) return "no section \"" + first + "\" in:\n" + report;
  const std::size_t end = report.find("\r\n\r\n", at + 2);
  return report.substr(at + 2, end - at);
}

TEST(CheckReport, TheMistakesComeFirstAndWhatCouldNotBeCheckedApart) {
  std::ifstream in(POLNEX_SOURCE_DIR "/examples/SR12-A-mistakes.job.txt");
  std::ostringstream description;
  description << in.rdbuf();
  const std::string report = ReportOf(description.str());
  EXPECT_EQ(Section(report, "Findings"),
            "Findings\r\n"
            "  1. setup on point 33 (record 24): no earlier observation reached it, so it starts "
            "frame 2\r\n"
            "  3. point 1012 observed twice, 3.06 apart (records 29 and 30), more than the "
            "tolerance of 0.10\r\n");
  EXPECT_EQ(Section(report, "Information"),
            "Information: what the check could not check, and what is legal but worth a look\r\n"
            "  2. backsight from 33 to 1 (record 25) cannot be checked: point 1 lies in frame 1, "
            "the setup in frame 2\r\n"
            "  4. chain EP-A has no end marker (\"-EP\"): it runs to its last point 1014\r\n"
            "  5. point 33 has no entry in the point-feature file\r\n");
}

TEST(CheckReport, AJobWithoutFindingsSaysNoneUnderBothHeadings) {
  const std::string report = ReportOf(R"(
setup 1 ht 5.00
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000
)",
                                      "1,CP,\r\n2,CP,\r\n");
  EXPECT_NE(report.find("\r\nFindings: none\r\n\r\nInformation: none\r\n\r\nFrames\r\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace polnex
