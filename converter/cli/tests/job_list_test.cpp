/*
 * Checks how CollectJobs turns a list of names into jobs, failures and notes, and how
 * JobsThatShareFiles groups the jobs it found. Each test lays out a small tree in a scratch folder
 * with Touch, passes paths built by At, and compares the results with paths built the same way.
 * Most comparisons cover whole lists, so the order of the jobs and the spelling of their stems
 * count as much as which jobs are found.
 */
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
  // The files it writes have the same content, so only their names and places can tell jobs apart.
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
  // Refers into scratch_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const fs::path& dir_ = scratch_.Path();
};

TEST_F(JobList, AFolderStandsForEveryRawFileInItInAnyCase) {
  // B is created before A, so the expected order below is not the order of creation.
  Touch("day/SR12-B.HVD");
  Touch("day/SR12-A.HVD");
  Touch("day/SR12-A.CTX");
  Touch("day/SR12-A.obs");
  Touch("day/sr14.hvd");
  Touch("day/notes.txt");
  // A name that is nothing but the extension gives no job.
  Touch("day/.hvd");
  Touch("day/older/SR11.HVD");  // folders inside it are not searched
  // The trailing slash must not show in the stems: both spellings expect the same paths, with one
  // separator before the file name.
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
  // Through this link the same files get paths that differ as text, so comparing strings alone
  // would list them twice.
  fs::create_directory_symlink(dir_ / "day", dir_ / "today");
  const std::vector<std::vector<std::string>> cases = {
      {At("day"), At("day/sr12-a.hvd")},  // by folder, then by file in another case
      {At("day/SR12-A"), At("day"), At("day/SR12-A.HVD")},
      {At("day/"), At("today")},  // the folder through a link
      {At("day"), At("day/../day/SR12-B.txt")},
  };
  // The first mention also decides the spelling: with "day/" before "today", the stems stay under
  // day.
  for (const auto& names : cases) {
    EXPECT_EQ(Stems(CollectJobs(names)),
              (std::vector<std::string>{At("day/SR12-A"), At("day/SR12-B")}))
        << names.back();
  }
  // The file named first keeps its place ahead of the folder's own order, and the folder then adds
  // only SR12-A.
  EXPECT_EQ(Stems(CollectJobs({At("day/SR12-B.hvd"), At("day")})),
            (std::vector<std::string>{At("day/SR12-B"), At("day/SR12-A")}));
}

TEST_F(JobList, OtherNamesOfOneRawFileAreJobsOfTheirOwn) {
  // The same raw data under another name, or in another folder, writes other outputs.
  Touch("day/SR12-A.HVD");
  // Hard links are one file to the file system, so telling jobs apart by file identity alone would
  // merge these three into one.
  fs::create_hard_link(dir_ / "day/SR12-A.HVD", dir_ / "day/SR12-C.HVD");
  fs::create_directories(dir_ / "copy");
  fs::create_hard_link(dir_ / "day/SR12-A.HVD", dir_ / "copy/SR12-A.HVD");
  EXPECT_EQ(CollectJobs({At("day"), At("copy")}).jobs.size(), 3u);
}

TEST_F(JobList, NamesThatAreNoFolderAreJobsEvenWhenMissing) {
  // A missing job fails when it is converted, with the path of its raw file.
  const NamedJobs named = CollectJobs({At("gone.hvd"), At("gone2")});
  // Neither name is a folder, so the flag stays false although both give jobs.
  EXPECT_FALSE(named.folder_named);
  EXPECT_TRUE(named.failures.empty());
  EXPECT_EQ(Stems(named), (std::vector<std::string>{At("gone"), At("gone2")}));
}

// Builds the expected message; a hint goes inside the parentheses, straight after "no .HVD file",
// and so has to bring its own separator.
std::string NoJob(const std::string& folder, const std::string& hint = "") {
  return "the folder \"" + folder + "\" holds no job (no .HVD file" + hint + ")";
}

// The same message is a failure when the names together give no job, and a note as soon as one of
// them gives a job, whichever comes first.
TEST_F(JobList, AFolderWithoutJobsFailsOnlyWhenNoJobIsFound) {
  Touch("empty/readme.txt");
  Touch("day/SR12-A.HVD");
  Touch("parent/day/SR14.HVD");
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> failures, notes;
  } cases[] = {
      {"alone", {At("empty")}, {NoJob(At("empty"))}, {}},
      {"beside a job", {At("empty"), At("day")}, {}, {NoJob(At("empty"))}},
      {"beside a job named as a file", {At("day/SR12-A"), At("empty")}, {}, {NoJob(At("empty"))}},
      {"a folder of folders",
       {At("parent")},
       {NoJob(At("parent"), "; the folders inside it are searched with -r")},
       {}},
      {"a folder of folders beside their jobs",
       {At("parent"), At("parent/day")},
       {},
       {NoJob(At("parent"), "; the folders inside it are searched with -r")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the recursive argument only the named folder itself is searched, so parent yields no
    // job although parent/day holds SR14.
    const NamedJobs named = CollectJobs(c.names);
    std::vector<std::string> failures;
    for (const NameFailure& f : named.failures) failures.push_back(f.message);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(named.notes, c.notes);
  }
}

TEST_F(JobList, RecursivelyTheFoldersInsideAreSearchedTooEachAfterItsOwnJobs) {
  Touch("day/SR12-A.HVD");
  Touch("day/crew-b/SR20.HVD");
  Touch("day/crew-b/late/SR21.hvd");
  Touch("day/crew-a/SR19.HVD");
  Touch("day/photos/IMG_1.jpg");
  Touch("day/photos/thumbs/IMG_1.jpg");
  Touch("day/z-last.HVD");
  Touch("elsewhere/SR99.HVD");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "day/link");  // not followed
  const NamedJobs named = CollectJobs({At("day")}, /*recursive=*/true);
  EXPECT_TRUE(named.failures.empty());
  // A folder's own jobs come before those of its subfolders, which is why z-last precedes
  // crew-a/SR19. SR99 is absent because it can be reached only through the link.
  EXPECT_EQ(Stems(named),
            (std::vector<std::string>{At("day/SR12-A"), At("day/z-last"), At("day/crew-a/SR19"),
                                      At("day/crew-b/SR20"), At("day/crew-b/late/SR21")}));
  // A tree without jobs is said once, by its outermost folder.
  EXPECT_EQ(named.notes, std::vector<std::string>{NoJob(At("day/photos"))});

  // A named tree without any job fails the run, by its name.
  const NamedJobs photos = CollectJobs({At("day/photos")}, true);
  // Stops the test here if the count is wrong, since the next lines index into the list.
  ASSERT_EQ(photos.failures.size(), 1u);
  EXPECT_EQ(photos.failures[0].name, At("day/photos"));
  EXPECT_EQ(photos.failures[0].message, NoJob(At("day/photos")));
  EXPECT_TRUE(photos.notes.empty());
}

TEST_F(JobList, ANameEndingInASeparatorIsAFolderEvenWhenThereIsNone) {
  Touch("day/SR12-A.HVD");
  // The first name does not exist and the second is an existing file with a separator added; each
  // has its own error text, and both messages keep the name as it was given.
  const NamedJobs named = CollectJobs({At("gone/"), At("day/SR12-A.HVD/")});
  EXPECT_TRUE(named.jobs.empty());
  ASSERT_EQ(named.failures.size(), 2u);
  EXPECT_EQ(named.failures[0].message,
            "Cannot list the folder \"" + At("gone/") + "\": the folder does not exist (error 2)");
  EXPECT_EQ(named.failures[1].message, "Cannot list the folder \"" + At("day/SR12-A.HVD/") +
                                           "\": it is not a folder (error 20)");
}

TEST_F(JobList, JobsWhoseNamesDifferOnlyInCaseShareAGroup) {
  // Needs a file system that tells case apart; otherwise this and the next call would write one
  // file.
  Touch("day/Job.HVD");
  Touch("day/JOB.hvd");
  Touch("day/job.ctx");
  Touch("day/Other.HVD");
  Touch("copy/job.HVD");
  const NamedJobs named = CollectJobs({At("day"), At("copy")});
  // Capital letters sort before small ones, so JOB comes ahead of Job; the groups below rely on
  // these positions.
  ASSERT_EQ(Stems(named), (std::vector<std::string>{At("day/JOB"), At("day/Job"), At("day/Other"),
                                                    At("copy/job")}));
  // The groups hold indexes into named.jobs, and a job that shares with no other forms a group of
  // one. Job 3 stays apart from 0 and 1 because it lies in another folder.
  EXPECT_EQ(JobsThatShareFiles(named.jobs),
            (std::vector<std::vector<std::size_t>>{{0, 1}, {2}, {3}}));
}

}  // namespace
}  // namespace polnex::cli
