// The conversion run as a whole: which files it reads and writes, what it leaves
// behind when it fails, and that nothing of one run reaches the next.

#include "files/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "formats/raw_file.h"
#include "survey/finding_text.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/job_files.h"
#include "testing/recording_progress.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

class ConversionRun : public ::testing::Test {
 protected:
  Job MakeJob(const std::string& name, const std::string& description) {
    testing::MakeJob((dir_ / name).string(), description);
    return DeriveJob((dir_ / (name + ".hvd")).string());
  }
  RunResult Convert(const Job& job, bool trv = true) {
    RunOptions options;
    options.TrvWanted = trv;
    options.RunSuffix = job.RunSuffix;
    return RunConversion(job, options, progress_, clock_);
  }
  std::set<std::string> Entries() const { return testing::NamesIn(dir_); }

  const testing::ScratchDir scratch_{"run"};
  const fs::path& dir_ = scratch_.Path();
  testing::RecordingProgress progress_;
  FixedClock clock_{LocalTime{2004, 3, 1, 14, 5, 9}};
};

const char* const kJobA = R"(
setup 1 ht 5.25
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000
traverse 3 ht 5.00 hz 123.4530 za 90.0000 sd 123.456
note-marker
note-marker
note-marker
note-marker
note-marker
note-marker
point 1 "CP"
point 2 "CP"
point 3 "+EP"
note "FIRST JOB NOTE"
note "SECOND"
note "THIRD"
note "FOURTH"
note "FIFTH"
note "SIXTH FROM JOB A"
)";

const char* const kJobB = R"(
setup 7 ht 4.00
sideshot 8 ht 5.00 hz 45.0000 za 90.0000 sd 12.000
point 8 "TREE"
)";

TEST_F(ConversionRun, WritesTheOutputsBesideTheJobAndReportsItsPhases) {
  const Job job = MakeJob("SR12-A", kJobA);
  const RunResult result = Convert(job);
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(Entries(), (std::set<std::string>{"SR12-A.CTX", "SR12-A.HVD", "SR12-A.RTX",
                                              "SR12-A.TRV", "SR12-A.obs", "SR12-A.pf"}));
  const std::vector<std::string> phases{"Reading Point Names", "Reading Notes",
                                        "Converting Point Observations", "Writing Chains",
                                        "Conversion Complete"};
  EXPECT_EQ(progress_.labels, phases);
  ASSERT_FALSE(progress_.percents.empty());
  EXPECT_EQ(progress_.percents.back(), 100);
}

TEST_F(ConversionRun, ASecondRunGivesTheSameOutput) {
  const Job job = MakeJob("SR12-A", kJobA);
  Convert(job);
  const std::string obs = testing::ReadText(job.ObsPath), trv = testing::ReadText(job.TrvPath);
  Convert(job);
  EXPECT_EQ(testing::ReadText(job.ObsPath), obs);
  EXPECT_EQ(testing::ReadText(job.TrvPath), trv);
}

TEST_F(ConversionRun, NothingOfOneJobReachesTheNext) {
  const Job a = MakeJob("A", kJobA);
  const Job b = MakeJob("B", kJobB);
  Convert(a);
  Convert(b);
  const std::string obs = testing::ReadText(b.ObsPath) + testing::ReadText(b.TrvPath);
  EXPECT_EQ(obs.find("SIXTH FROM JOB A"), std::string::npos);
  EXPECT_EQ(obs.find("EP"), std::string::npos);
  EXPECT_NE(obs.find("TREE"), std::string::npos);
  // And b alone gives the same files.
  const std::string alone_obs = testing::ReadText(b.ObsPath);
  fs::remove(b.PfPath);
  Convert(b);
  EXPECT_EQ(testing::ReadText(b.ObsPath), alone_obs);
}

TEST_F(ConversionRun, ObsOnlyLeavesAnExistingTrvFileAlone) {
  const Job job = MakeJob("J", kJobB);
  testing::WriteText(job.TrvPath, "earlier TRV");
  Convert(job, /*trv=*/false);
  EXPECT_EQ(testing::ReadText(job.TrvPath), "earlier TRV");
  EXPECT_FALSE(testing::ReadText(job.ObsPath).empty());
}

TEST_F(ConversionRun, AnEmptyRawFileStillGivesHeadersAndChains) {
  const Job job = MakeJob("J", "hvd-bytes\npoint 1 \"+EP\"\npoint 2 \"EP\"\n");
  Convert(job);
  const std::string obs = testing::ReadText(job.ObsPath);
  EXPECT_NE(obs.find("H 99 USING POLNEX.EXE VERSION 4.2.6\r\n"), std::string::npos);
  EXPECT_NE(obs.find("R 99 CHAIN DATA STARTS HERE\r\nF 00 EP-99"), std::string::npos) << obs;
  EXPECT_NE(testing::ReadText(job.TrvPath).find("BB,0 00 00NA\r\nCB,0 00 00NA\r\n"),
            std::string::npos);
}

TEST_F(ConversionRun, AMissingRawFileFailsBeforeAnythingIsWritten) {
  const Job job = DeriveJob((dir_ / "GONE.hvd").string());
  testing::WriteText(job.ObsPath, "earlier OBS");
  try {
    Convert(job);
    FAIL() << "a job without its raw file is no conversion";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), job.HvdPath);
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"GONE.obs"});
  EXPECT_EQ(testing::ReadText(job.ObsPath), "earlier OBS");
}

TEST_F(ConversionRun, APartialLastRecordIsAWarning) {
  const Job job = MakeJob("J", std::string(kJobB) + "hvd-bytes 05 00 08\n");
  const RunResult result = Convert(job);
  EXPECT_EQ(result.warnings, std::vector<std::string>{TrailingBytesWarning(3)});
}

TEST_F(ConversionRun, AStrictRunWithAWarningPutsNothingInPlace) {
  const Job job = MakeJob("J", kJobB);
  Convert(job);
  const std::set<std::string> before = Entries();
  const std::string obs = testing::ReadText(job.ObsPath), trv = testing::ReadText(job.TrvPath);
  testing::MakeJob((dir_ / "J").string(), std::string(kJobB) + "hvd-bytes 05 00 08\n");

  RunOptions options;
  options.TrvWanted = true;
  try {
    RunConversion(job, options, progress_, clock_, nullptr, RunControls{.warnings_fail = true});
    FAIL() << "a warning fails a strict run";
  } catch (const WarningsFailure& e) {
    EXPECT_EQ(e.Warnings(), std::vector<std::string>{TrailingBytesWarning(3)});
    EXPECT_EQ(e.what(), TrailingBytesWarning(3));
    EXPECT_FALSE(e.Placed());
  }
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(testing::ReadText(job.ObsPath), obs);
  EXPECT_EQ(testing::ReadText(job.TrvPath), trv);

  // Without a warning a strict run converts as any other.
  testing::MakeJob((dir_ / "J").string(), kJobB);
  EXPECT_TRUE(
      RunConversion(job, options, progress_, clock_, nullptr, RunControls{.warnings_fail = true})
          .warnings.empty());
}

// The job check hands the findings of its walk over while the conversion goes on, so
// that what shows them can make their lines then: the survey's own first findings, as it
// numbers them, with the findings over the whole job after them. Off, it hands nothing
// over; what the hand-over throws fails the run, which then puts nothing in place.
TEST_F(ConversionRun, TheCheckHandsOverTheFindingsOfItsWalk) {
  const Job job =
      MakeJob("SR12-A", testing::ReadText(POLNEX_SOURCE_DIR "/examples/SR12-A-mistakes.job.txt"));
  RunOptions options;
  options.RunSuffix = job.RunSuffix;
  std::vector<std::string> walked;
  CheckRequest check;
  check.walked = [&walked](const FindingList& findings) { walked = FindingLinesOf(findings); };
  const RunResult result = RunConversion(job, options, progress_, clock_, check);
  ASSERT_TRUE(result.survey);
  const std::vector<std::string> all = FindingLinesOf(result.survey->findings);
  // The setup on 33, its unchecked backsight, the two 1012s and the chain without an end;
  // then point 33 without a point-feature entry, found once the run is done.
  ASSERT_EQ(walked.size(), 4u);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4), walked);
  EXPECT_EQ(all[4].rfind("5. (information) point 33 has no entry", 0), 0u) << all[4];

  walked.clear();
  check.enabled = false;
  RunConversion(job, options, progress_, clock_, check);
  EXPECT_TRUE(walked.empty());

  check.enabled = true;
  check.walked = [](const FindingList&) { throw std::runtime_error("no room for the lines"); };
  testing::WriteText(job.ObsPath, "earlier OBS");
  const std::set<std::string> before = Entries();
  EXPECT_THROW(RunConversion(job, options, progress_, clock_, check), std::runtime_error);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(testing::ReadText(job.ObsPath), "earlier OBS");
}

TEST_F(ConversionRun, JobFilesAreFoundWhateverTheirCase) {
  testing::MakeJob((dir_ / "lower").string(), kJobB);
  for (const char* ext : {".HVD", ".CTX"}) {
    std::string lower = std::string("lower") + ext;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(dir_ / (std::string("lower") + ext), dir_ / lower);
  }
  const Job job = DeriveJob((dir_ / "LOWER.hvd").string());
  Convert(job);
  // The outputs take the job's name as its files spell it.
  EXPECT_NE(testing::ReadText((dir_ / "lower.obs").string()).find("TREE"), std::string::npos);
  // The names as listed: a file system that folds case (Windows) finds "LOWER.obs" too.
  const std::set<std::string> names = testing::NamesIn(dir_);
  EXPECT_TRUE(names.count("lower.obs"));
  EXPECT_TRUE(names.count("lower.pf"));
  EXPECT_FALSE(names.count("LOWER.obs"));
  EXPECT_FALSE(names.count("LOWER.pf"));
}

#ifndef _WIN32
// A job named with letters beyond ASCII: the outputs are single-byte text in the
// Windows code page, so the name and the chain suffix made from it are converted; a
// letter the code page lacks becomes "?" with a warning. A control character (a line
// break, an escape) in a name becomes a blank, so that it cannot break a line.
TEST_F(ConversionRun, NamesFromTheFileSystemAreWrittenInTheWindowsCodePage) {
  const std::string code_page = "has letters the Windows code page lacks: the ";
  const struct {
    std::string name;       // UTF-8, as the file system has it
    std::string suffix;     // given for the chains; empty: the name's own
    std::string in_output;  // Windows-1252
    std::string suffix_in_output;
    std::vector<std::string> warnings;
  } cases[] = {
      {"Stra\xC3\x9F"
       "e-\xC3\x84",
       "",
       "Stra\xDF"
       "e-\xC4",
       "-\xC4",
       {}},
      {"R\xCE\xB1-\xCE\xB2",
       "",
       "R?-?",
       "-?",
       {"the job's name \"R\xCE\xB1-\xCE\xB2\" " + code_page + "outputs show them as \"?\""}},
      {"SR12",
       "-\xCE\xA9",
       "SR12",
       "-?",
       {"the chain suffix \"-\xCE\xA9\" " + code_page + "chain names show them as \"?\""}},
      {"A\nB-C",
       "",
       "A B-C",
       "-C",
       {"the job's name \"A\nB-C\" has control characters: the outputs show them as blanks"}},
      {"A-B\x1b",
       "",
       "A-B ",
       "-B ",
       {"the job's name \"A-B\x1b\" has control characters: the outputs show them as blanks"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_output);
    const Job job = MakeJob(c.name,
                            "setup 1 ht 5.25\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000\n"
                            "traverse 3 ht 5.00 hz 123.4530 za 90.0000 sd 123.456\n"
                            "sideshot 1001 ht 5.00 hz 45.3000 za 91.1520 sd 45.678\n"
                            "point 3 \"+EP\"\npoint 1001 \"-EP\"\n");
    RunOptions options;
    options.TrvWanted = true;
    options.RunSuffix = c.suffix.empty() ? job.RunSuffix : c.suffix;
    const RunResult result = RunConversion(job, options, progress_, clock_);
    const std::string obs = testing::ReadText(job.ObsPath), trv = testing::ReadText(job.TrvPath);
    EXPECT_NE(obs.find("H 99 TRANSLATED FROM: " + c.in_output + ".HVD\r\n"), std::string::npos)
        << obs;
    EXPECT_NE(trv.find("TRANSLATED FROM: " + c.in_output), std::string::npos) << trv;
    EXPECT_NE(obs.find("F 00 EP" + c.suffix_in_output + " "), std::string::npos) << obs;
    EXPECT_EQ(result.warnings, c.warnings);
  }
}
#endif

}  // namespace
}  // namespace polnex
