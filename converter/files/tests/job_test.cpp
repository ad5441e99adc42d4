/*
 * Checks how a job's file paths come from the name a user chose. DeriveJob is tested on text
 * alone, with Windows and POSIX separators alike on any platform. FindJobOnDisk then takes the
 * derived job and adjusts its names to the files present, whose spelling may differ in case. Both
 * tables list inputs beside expected results, and the second also covers choices that are
 * ambiguous and must fail with a FileError naming the candidates.
 */
#include "files/job.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

// One row: `chosen` is the input and the other fields are the expected parts. In each row `dir`
// followed by `base` gives `stem`, and `dir` keeps its final separator.
struct JobCase {
  const char* chosen;
  const char* stem;
  const char* dir;
  const char* base;
  const char* suffix;
};

TEST(DeriveJob, Table) {
  // The suffix runs from the last dash of the base name: "A-B-C" gives "-C", a trailing dash gives
  // just "-", and no dash gives "-99". Only the last extension is dropped, whatever it is, so
  // "SR12.A.hvd" keeps "SR12.A".
  const JobCase cases[] = {
      {"C:\\JOBS\\SR12-A.hvd", "C:\\JOBS\\SR12-A", "C:\\JOBS\\", "SR12-A", "-A"},
      {"C:\\JOBS\\SR12", "C:\\JOBS\\SR12", "C:\\JOBS\\", "SR12", "-99"},
      {"C:\\JOBS\\SR12.A.hvd", "C:\\JOBS\\SR12.A", "C:\\JOBS\\", "SR12.A", "-99"},
      {"C:\\JOBS\\SR12-A.txt", "C:\\JOBS\\SR12-A", "C:\\JOBS\\", "SR12-A", "-A"},
      {"A-B-C.hvd", "A-B-C", "", "A-B-C", "-C"},
      {"/home/crew/SR12-.hvd", "/home/crew/SR12-", "/home/crew/", "SR12-", "-"},
      // The suffix comes from the file name only, not from a dash in a folder.
      {"C:\\JOB-2\\SURVEY.hvd", "C:\\JOB-2\\SURVEY", "C:\\JOB-2\\", "SURVEY", "-99"},
      // A dot in a folder name is no extension.
      {"/data/v1.2/SR12", "/data/v1.2/SR12", "/data/v1.2/", "SR12", "-99"},
      {"C:\\v1.2\\SR12-B", "C:\\v1.2\\SR12-B", "C:\\v1.2\\", "SR12-B", "-B"},
      // Mixed separators: the last one of either kind ends the folder.
      {"C:/JOBS\\sub/SR7.HVD", "C:/JOBS\\sub/SR7", "C:/JOBS\\sub/", "SR7", "-99"},
  };
  for (const JobCase& c : cases) {
    const Job job = DeriveJob(c.chosen);
    EXPECT_EQ(job.FileStem, c.stem) << c.chosen;
    EXPECT_EQ(job.ProjectDir, c.dir) << c.chosen;
    EXPECT_EQ(job.BaseName, c.base) << c.chosen;
    EXPECT_EQ(job.RunSuffix, c.suffix) << c.chosen;
  }
}

// The chosen ".hvd" does not carry over: the paths are the stem plus fixed extensions, upper case
// for four of them and lower case for .obs and .pf.
TEST(DeriveJob, TheSixPathsKeepTheirOwnCase) {
  const Job job = DeriveJob("C:\\JOBS\\SR12-A.hvd");
  EXPECT_EQ(job.HvdPath, "C:\\JOBS\\SR12-A.HVD");
  EXPECT_EQ(job.CtxPath, "C:\\JOBS\\SR12-A.CTX");
  EXPECT_EQ(job.RtxPath, "C:\\JOBS\\SR12-A.RTX");
  EXPECT_EQ(job.TrvPath, "C:\\JOBS\\SR12-A.TRV");
  EXPECT_EQ(job.ObsPath, "C:\\JOBS\\SR12-A.obs");
  EXPECT_EQ(job.PfPath, "C:\\JOBS\\SR12-A.pf");
}

// Which of a folder's files are the job's, for a chosen name and the files present.
struct OnDiskCase {
  const char* what;
  std::vector<const char*> files;
  const char* chosen;
  // Expected names, or `error` listing the names the message must give.
  const char* hvd;
  const char* ctx;
  const char* pf;
  const char* obs;
  // Empty when the row should succeed. Otherwise the four expected names above are "" and only the
  // message is checked.
  std::vector<const char*> error;
};

// Folds each name to lower case; a failed insert means an earlier name folded to the same text, as
// "j.PF" and "j.Pf" both become "j.pf".
bool HasNamesDifferingInCaseOnly(const std::vector<const char*>& names) {
  std::set<std::string> folded;
  for (const char* name : names) {
    std::string f = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : f) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!folded.insert(f).second) return true;
  }
  return false;
}

TEST(FindJobOnDisk, Table) {
  namespace fs = std::filesystem;
  // An exact match comes first: the chosen name, then the stem with ".HVD", so "job.txt" finds
  // "job.HVD" despite "Job.hvd". Failing that, a single file differing in case is taken, and two
  // are an error. Files not there yet take their stem from the HVD file found: with "sr12-a.hvd"
  // on disk the output is "sr12-a.obs", even though the point-feature file found is "SR12-A.pf".
  const OnDiskCase cases[] = {
      {"the data collector's own case",
       {"SR12-A.HVD", "SR12-A.CTX", "SR12-A.pf"},
       "SR12-A.hvd",
       "SR12-A.HVD",
       "SR12-A.CTX",
       "SR12-A.pf",
       "SR12-A.obs",
       {}},
      {"typed in lower case: the job keeps its name as on disk",
       {"SR12-A.HVD", "SR12-A.CTX", "SR12-A.pf"},
       "sr12-a.hvd",
       "SR12-A.HVD",
       "SR12-A.CTX",
       "SR12-A.pf",
       "SR12-A.obs",
       {}},
      {"an edited point-feature file in another case is the job's",
       {"sr12-a.hvd", "SR12-A.pf"},
       "SR12-A.hvd",
       "sr12-a.hvd",
       "sr12-a.CTX",
       "SR12-A.pf",
       "sr12-a.obs",
       {}},
      {"the chosen name itself is exact",
       {"job.hvd", "Job.hvd"},
       "job.hvd",
       "job.hvd",
       "job.CTX",
       "job.pf",
       "job.obs",
       {}},
      {"the other spelling chosen",
       {"job.hvd", "Job.hvd"},
       "Job.hvd",
       "Job.hvd",
       "Job.CTX",
       "Job.pf",
       "Job.obs",
       {}},
      {"STEM.HVD is exact too",
       {"job.HVD", "Job.hvd"},
       "job.txt",
       "job.HVD",
       "job.CTX",
       "job.pf",
       "job.obs",
       {}},
      {"no exact name and two others",
       {"job.hvd", "Job.hvd"},
       "JOB.hvd",
       "",
       "",
       "",
       "",
       {"job.hvd", "Job.hvd"}},
      {"two point-feature files in other cases",
       {"J.HVD", "j.PF", "j.Pf"},
       "J.hvd",
       "",
       "",
       "",
       "",
       {"j.PF", "j.Pf"}},
      {"the job's name spelt exactly wins over another",
       {"J.HVD", "J.ctx", "j.ctx"},
       "J.hvd",
       "J.HVD",
       "J.ctx",
       "J.pf",
       "J.obs",
       {}},
      {"nothing there yet: the names as chosen",
       {},
       "New-1.hvd",
       "New-1.HVD",
       "New-1.CTX",
       "New-1.pf",
       "New-1.obs",
       {}},
  };
  for (const OnDiskCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each row, since files from an earlier row would count as candidates in this
    // one.
    const testing::ScratchDir scratch("find_job_on_disk");
    const fs::path& dir = scratch.Path();
    // Two names that differ only in case are one file where the file system folds
    // case (Windows): those rows need two.
    if (!testing::CaseSensitiveNames(dir) && HasNamesDifferingInCaseOnly(c.files)) continue;
    for (const char* name : c.files) testing::WriteText(dir / name, "x");
    // Prefixes both the chosen name and the expected paths, because the folder part must come back
    // unchanged, separator included.
    const std::string d = dir.string() + "/";
    try {
      const Job job = FindJobOnDisk(DeriveJob(d + c.chosen));
      EXPECT_TRUE(c.error.empty()) << "no error";
      EXPECT_EQ(job.HvdPath, d + c.hvd);
      EXPECT_EQ(job.CtxPath, d + c.ctx);
      EXPECT_EQ(job.PfPath, d + c.pf);
      EXPECT_EQ(job.ObsPath, d + c.obs);
      const std::string obs = c.obs;
      // No row has a TRV file on disk, so its name must share the stem of the OBS name:
      // "SR12-A.obs" less four characters gives "SR12-A.TRV". If an error row wrongly succeeds,
      // `obs` is empty and the length wraps to a huge value, which substr cuts to an empty string.
      EXPECT_EQ(job.TrvPath, d + obs.substr(0, obs.size() - 4) + ".TRV");
      EXPECT_EQ(job.BaseName, obs.substr(0, obs.size() - 4));
    } catch (const FileError& e) {
      // An error in a row that expects none ends the whole test here, showing the message; later
      // rows do not run.
      ASSERT_FALSE(c.error.empty()) << e.what();
      for (const char* name : c.error) {
        // The quotes are part of the search, so the message must give the bare file name in its
        // exact case, not a full path ending in it.
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos)
            << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace polnex
