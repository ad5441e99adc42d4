#include "files/job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace polnex {
namespace {

struct JobCase {
  const char* chosen;
  const char* stem;
  const char* dir;
  const char* base;
  const char* suffix;
};

TEST(DeriveJob, Table) {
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

TEST(DeriveJob, TheSixPathsKeepTheirOwnCase) {
  const Job job = DeriveJob("C:\\JOBS\\SR12-A.hvd");
  EXPECT_EQ(job.HvdPath, "C:\\JOBS\\SR12-A.HVD");
  EXPECT_EQ(job.CtxPath, "C:\\JOBS\\SR12-A.CTX");
  EXPECT_EQ(job.RtxPath, "C:\\JOBS\\SR12-A.RTX");
  EXPECT_EQ(job.TrvPath, "C:\\JOBS\\SR12-A.TRV");
  EXPECT_EQ(job.ObsPath, "C:\\JOBS\\SR12-A.obs");
  EXPECT_EQ(job.PfPath, "C:\\JOBS\\SR12-A.pf");
}

TEST(FindJobFile, FallsBackToACaseInsensitiveMatchInTheSameFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "find_job_file";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "sr12-a.hvd") << "x";
  std::ofstream(dir / "SR12-A.CTX") << "x";

  EXPECT_EQ(FindJobFile((dir / "SR12-A.HVD").string()), (dir / "sr12-a.hvd").string());
  EXPECT_EQ(FindJobFile((dir / "SR12-A.CTX").string()), (dir / "SR12-A.CTX").string());
  // None at all: the exact name, so the error names the file the user expects.
  EXPECT_EQ(FindJobFile((dir / "SR12-A.RTX").string()), (dir / "SR12-A.RTX").string());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace polnex
