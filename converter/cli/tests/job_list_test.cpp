#include "cli/job_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex::cli {
namespace {

namespace fs = std::filesystem;

class JobList : public ::testing::Test {
 protected:
  std::string Touch(const std::string& relative) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    polnex::testing::WriteText(path, "x");
    return path.string();
  }
  std::string At(const std::string& relative) const { return (dir_ / relative).string(); }

  static std::vector<std::string> Stems(const NamedJobs& named) {
    std::vector<std::string> stems;
    for (const Job& job : named.jobs) stems.push_back(job.FileStem);
    return stems;
  }

  const polnex::testing::ScratchDir scratch_{"job_list"};
  const fs::path& dir_ = scratch_.Path();
};

TEST_F(JobList, AFolderStandsForEveryRawFileInItInAnyCase) {
  Touch("day/SR12-B.HVD");
  Touch("day/SR12-A.HVD");
  Touch("day/SR12-A.CTX");
  Touch("day/SR12-A.obs");
  Touch("day/sr14.hvd");
  Touch("day/notes.txt");
  Touch("day/.hvd");
  Touch("day/older/SR11.HVD");  // subfolders are not searched
  for (const std::string& spelling : {At("day"), At("day") + "/"}) {
    const NamedJobs named = CollectJobs({spelling});
    EXPECT_TRUE(named.failures.empty());
    EXPECT_TRUE(named.folder_named);
    EXPECT_EQ(Stems(named),
              (std::vector<std::string>{At("day/SR12-A"), At("day/SR12-B"), At("day/sr14")}));
  }
}

TEST_F(JobList, TheSameJobNamedTwiceIsOneJobAtItsFirstMention) {
  Touch("day/SR12-A.HVD");
  Touch("day/SR12-B.HVD");
  fs::create_directory_symlink(dir_ / "day", dir_ / "today");
  const std::vector<std::vector<std::string>> cases = {
      {At("day"), At("day/sr12-a.hvd")},  // by folder, then by file in another case
      {At("day/SR12-A"), At("day"), At("day/SR12-A.HVD")},
      {At("day/"), At("today")},  // the folder through a link
      {At("day"), At("day/../day/SR12-B.txt")},
  };
  for (const auto& names : cases) {
    EXPECT_EQ(Stems(CollectJobs(names)),
              (std::vector<std::string>{At("day/SR12-A"), At("day/SR12-B")}))
        << names.back();
  }
  EXPECT_EQ(Stems(CollectJobs({At("day/SR12-B.hvd"), At("day")})),
            (std::vector<std::string>{At("day/SR12-B"), At("day/SR12-A")}));
}

TEST_F(JobList, OtherNamesOfOneRawFileAreJobsOfTheirOwn) {
  // The same raw data under another name, or in another folder, writes other outputs.
  Touch("day/SR12-A.HVD");
  fs::create_hard_link(dir_ / "day/SR12-A.HVD", dir_ / "day/SR12-C.HVD");
  fs::create_directories(dir_ / "copy");
  fs::create_hard_link(dir_ / "day/SR12-A.HVD", dir_ / "copy/SR12-A.HVD");
  EXPECT_EQ(CollectJobs({At("day"), At("copy")}).jobs.size(), 3u);
}

TEST_F(JobList, NamesThatAreNoFolderAreJobsEvenWhenMissing) {
  // A missing job fails when it is converted, with the path of its raw file.
  const NamedJobs named = CollectJobs({At("gone.hvd"), At("gone2")});
  EXPECT_FALSE(named.folder_named);
  EXPECT_TRUE(named.failures.empty());
  EXPECT_EQ(Stems(named), (std::vector<std::string>{At("gone"), At("gone2")}));
}

TEST_F(JobList, AFolderWithoutJobsIsAFailureNamingIt) {
  Touch("empty/readme.txt");
  const NamedJobs named = CollectJobs({At("empty")});
  EXPECT_TRUE(named.jobs.empty());
  ASSERT_EQ(named.failures.size(), 1u);
  EXPECT_NE(named.failures[0].find(At("empty")), std::string::npos) << named.failures[0];
}

}  // namespace
}  // namespace polnex::cli
