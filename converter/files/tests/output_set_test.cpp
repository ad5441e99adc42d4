#include "files/output_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "files/file_error.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/immutable_file.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;
using Placement = OutputSet::Placement;

class OutputSetTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::SetImmutable(dir_ / "J.obs", false); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  std::set<std::string> Names() const { return testing::NamesIn(dir_); }
  // The earlier outputs of a job.
  void Earlier() {
    testing::WriteText(dir_ / "J.obs", "old obs");
    testing::WriteText(dir_ / "J.TRV", "old trv");
  }
  void ExpectEarlier() {
    EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), "old obs");
    EXPECT_EQ(testing::ReadText(dir_ / "J.TRV"), "old trv");
    EXPECT_EQ(Names(), (std::set<std::string>{"J.obs", "J.TRV"}));
  }
  const testing::ScratchDir scratch_{"output_set"};
  const fs::path& dir_ = scratch_.Path();
};

TEST_F(OutputSetTest, PutsEveryOutputInPlaceAndLeavesNothingElse) {
  Earlier();
  {
    OutputSet set;
    set.Add(P("J.TRV"), Placement::kReplace).Write("new trv");
    set.Add(P("J.obs"), Placement::kReplace).Write("new obs");
    set.Add(P("J.pf"), Placement::kCreateIfAbsent).Write("1,CP, \r\n");
    EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), "old obs");  // nothing shows before the commit
    const OutputSet::Committed done = set.Commit();
    EXPECT_EQ(done.placed, (std::vector<std::string>{P("J.TRV"), P("J.obs"), P("J.pf")}));
    EXPECT_TRUE(done.kept.empty());
  }
  EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), "new obs");
  EXPECT_EQ(testing::ReadText(dir_ / "J.TRV"), "new trv");
  EXPECT_EQ(testing::ReadText(dir_ / "J.pf"), "1,CP, \r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"J.obs", "J.TRV", "J.pf"}));
}

TEST_F(OutputSetTest, WithoutCommitNothingChangesAndNothingIsLeft) {
  Earlier();
  {
    OutputSet set;
    set.Add(P("J.TRV"), Placement::kReplace).Write("half");
    set.Add(P("J.obs"), Placement::kReplace).Write(std::string(200000, 'x'));
  }
  ExpectEarlier();
}

// An output the user made read-only, or protected, stops the whole set before any
// output is replaced.
TEST_F(OutputSetTest, AProtectedOutputFailsTheSetBeforeAnythingIsReplaced) {
  for (const bool immutable : {false, true}) {
    SCOPED_TRACE(immutable ? "immutable" : "read-only");
    Earlier();
    if (immutable) {
      if (!testing::SetImmutable(dir_ / "J.obs", true))
        GTEST_SKIP() << "this file system has no immutable flag";
    } else {
      fs::permissions(dir_ / "J.obs", fs::perms(0444));
    }
    OutputSet set;
    set.Add(P("J.TRV"), Placement::kReplace).Write("new trv");
    set.Add(P("J.obs"), Placement::kReplace).Write("new obs");
    try {
      set.Commit();
      FAIL() << "a protected output was replaced";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Path(), P("J.obs"));
      EXPECT_NE(std::string(e.what()).find(immutable ? "protected" : "read-only"),
                std::string::npos)
          << e.what();
    }
    testing::SetImmutable(dir_ / "J.obs", false);
    fs::permissions(dir_ / "J.obs", fs::perms(0644));
    ExpectEarlier();
    fs::remove(dir_ / "J.obs");
    fs::remove(dir_ / "J.TRV");
  }
}

TEST_F(OutputSetTest, AFailureWhilePlacingPutsBackWhatWasReplaced) {
  Earlier();
  OutputSet set;
  set.Add(P("J.pf"), Placement::kCreateIfAbsent).Write("pf");
  set.Add(P("J.TRV"), Placement::kReplace).Write("new trv");
  set.Add(P("J.obs"), Placement::kReplace).Write("new obs");
  set.BeforePlacingForTest([&](std::size_t index) {
    if (index != 2) return;
    // The last rename cannot be done: a folder with something in it took its place.
    fs::rename(dir_ / "J.obs", dir_ / "J.obs.aside");
    fs::create_directories(dir_ / "J.obs" / "inside");
  });
  EXPECT_THROW(set.Commit(), FileError);
  fs::remove_all(dir_ / "J.obs");
  fs::rename(dir_ / "J.obs.aside", dir_ / "J.obs");
  ExpectEarlier();  // the TRV file put back, the new point-feature file gone
}

TEST_F(OutputSetTest, ACreateIfAbsentOutputKeepsAFileThatAppearedMeanwhile) {
  OutputSet set;
  set.Add(P("J.pf"), Placement::kCreateIfAbsent).Write("built");
  set.Add(P("J.obs"), Placement::kReplace).Write("obs");
  testing::WriteText(dir_ / "J.pf", "the user's");
  const OutputSet::Committed done = set.Commit();
  EXPECT_EQ(done.placed, std::vector<std::string>{P("J.obs")});
  EXPECT_EQ(done.kept, std::vector<std::string>{P("J.pf")});
  EXPECT_EQ(testing::ReadText(dir_ / "J.pf"), "the user's");
  EXPECT_EQ(Names(), (std::set<std::string>{"J.obs", "J.pf"}));
}

TEST_F(OutputSetTest, AReplacedOutputKeepsItsPermissionsAndGroup) {
  testing::WriteText(dir_ / "J.obs", "old");
  fs::permissions(dir_ / "J.obs", fs::perms(0640));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir_ / "J.obs").c_str(), 65534, 65534), 0);
  }
  {
    OutputSet set;
    set.Add(P("J.obs"), Placement::kReplace).Write("new");
    set.Commit();
  }
  struct stat st {};
  ASSERT_EQ(stat(P("J.obs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), "new");
}

TEST_F(OutputSetTest, ASymbolicLinkIsWrittenThroughAndKept) {
  fs::create_directories(dir_ / "elsewhere");
  testing::WriteText(dir_ / "elsewhere" / "real.obs", "old");
  fs::create_symlink("elsewhere/real.obs", dir_ / "J.obs");
  {
    OutputSet set;
    set.Add(P("J.obs"), Placement::kReplace).Write("new");
    set.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "J.obs"));
  EXPECT_EQ(testing::ReadText(dir_ / "elsewhere" / "real.obs"), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"J.obs", "elsewhere"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator()), 1);
}

// Any name the file system takes works as an output: the temporary name does not
// grow with it.
TEST_F(OutputSetTest, TheLongestNameWorks) {
  const std::string name = std::string(251, 'L') + ".obs";
  {
    OutputSet set;
    set.Add(P(name), Placement::kReplace).Write("x");
    set.Commit();
  }
  EXPECT_EQ(Names(), std::set<std::string>{name});
}

// The sweep takes only what a dead run of this program left, by names only it makes;
// a hidden file of the user's that looks like an unfinished output stays.
TEST_F(OutputSetTest, ASweepRemovesOnlyTemporaryFilesWhoseWriterIsGone) {
  testing::WriteText(dir_ / ".polnex-dead0001.tmp", "left by a killed run");
  testing::WriteText(dir_ / ".polnex-dead0002.old", "kept aside by a killed run");
  testing::WriteText(dir_ / ".polnex-0123456789abcdef.lck", "a killed run's lock");
  testing::WriteText(dir_ / ".polnex-live0001.tmp", "being written");
  testing::WriteText(dir_ / ".polnex-notours.tmp", "not our name");
  testing::WriteText(dir_ / ".polnex-dead0003.tmp-backup", "not our name either");
  for (const char* users : {".notes.ini.tmp-backup", ".J.pf.tmp-Monday", ".J.obs.tmp-Ab12Cd"})
    testing::WriteText(dir_ / users, "the user's own");
  testing::WriteText(dir_ / "J.obs", "old");
  const int writer = open(P(".polnex-live0001.tmp").c_str(), O_RDONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  {
    OutputSet set;
    set.Add(P("J.obs"), Placement::kReplace).Write("new");
    set.Commit();
  }
  close(writer);
  EXPECT_EQ(Names(), (std::set<std::string>{".polnex-live0001.tmp", ".polnex-notours.tmp",
                                            ".polnex-dead0003.tmp-backup", ".notes.ini.tmp-backup",
                                            ".J.pf.tmp-Monday", ".J.obs.tmp-Ab12Cd", "J.obs"}));
}

TEST_F(OutputSetTest, AnOutputThatIsNotAFileIsRefusedNamingIt) {
  fs::create_directories(dir_ / "J.obs");
  ASSERT_EQ(mkfifo(P("J.TRV").c_str(), 0644), 0);
  for (const char* name : {"J.obs", "J.TRV"}) {
    SCOPED_TRACE(name);
    OutputSet set;
    try {
      set.Add(P(name), Placement::kReplace);
      FAIL() << "not refused";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Path(), P(name));
      EXPECT_NE(std::string(e.what()).find("\"" + P(name) + "\""), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("not a file"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace polnex
