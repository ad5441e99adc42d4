#include "files/output_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file_error.h"
#include "files/job_folders.h"
#include "files/platform.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/immutable_file.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;
using Placement = OutputSet::Placement;

#ifdef _WIN32
// Why the tests that put a folder in an output's place while its set is being placed
// cannot run on Windows.
constexpr const char* kEarlierFilesHeld =
    "the set holds the earlier files open against renaming while it places them, so no "
    "folder can take an output's place here";
#endif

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

// Two large outputs, written at once from two threads in pieces of every size (as a
// conversion writes its OBS and TRV files), arrive whole, byte for byte: several times
// the amount after which the written bytes are sent on to the disk.
TEST_F(OutputSetTest, LargeOutputsWrittenAtOnceArriveWhole) {
  const auto text = [](char first) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < (std::size_t{20} << 20); ++i) {
      bytes += static_cast<char>(first + i % 23);
      bytes += std::to_string(i * 7919);
      bytes += "\r\n";
    }
    return bytes;
  };
  const std::string obs = text('A'), trv = text('a');
  {
    OutputSet set;
    OutputSink& obs_sink = set.Add(P("J.obs"), Placement::kReplace);
    OutputSink& trv_sink = set.Add(P("J.TRV"), Placement::kReplace);
    const auto write = [](OutputSink& sink, const std::string& bytes) {
      std::size_t piece = 1;
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        piece = piece * 3 % 400009 + 1;  // from single bytes to pieces larger than a buffer
        sink.Write(std::string_view(bytes).substr(at, piece));
      }
    };
    std::thread beside([&] { write(trv_sink, trv); });
    write(obs_sink, obs);
    beside.join();
    set.Commit();
  }
  EXPECT_TRUE(testing::ReadText(dir_ / "J.obs") == obs);
  EXPECT_TRUE(testing::ReadText(dir_ / "J.TRV") == trv);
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
#ifdef _WIN32
  GTEST_SKIP() << kEarlierFilesHeld;
#else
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
#endif
}

// The earlier TRV file cannot be put back when the OBS file fails: the message says so,
// which file is new and where the earlier one is kept; the next run in the folder puts
// it back.
TEST_F(OutputSetTest, ATakeBackThatFailsTooIsReportedAsWhatItIs) {
#ifdef _WIN32
  GTEST_SKIP() << kEarlierFilesHeld;
#else
  Earlier();
  {
    OutputSet set;
    set.Add(P("J.TRV"), Placement::kReplace).Write("new trv");
    set.Add(P("J.obs"), Placement::kReplace).Write("new obs");
    set.BeforePlacingForTest([&](std::size_t index) {
      if (index != 1) return;
      // The OBS file cannot be put in place, and the TRV file not taken back: folders
      // with something in them took their places.
      fs::rename(dir_ / "J.obs", dir_ / "J.obs.aside");
      fs::create_directories(dir_ / "J.obs" / "inside");
      fs::rename(dir_ / "J.TRV", dir_ / "J.TRV.aside");
      fs::create_directories(dir_ / "J.TRV" / "inside");
    });
    try {
      set.Commit();
      FAIL() << "the failure was not reported";
    } catch (const FileError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.Path(), P("J.obs"));
      const std::size_t kept =
          what.find("\"" + P("J.TRV") + "\" is the new one, the earlier one is kept as \"");
      ASSERT_NE(kept, std::string::npos) << what;
      const std::string aside = what.substr(what.find("kept as \"", kept) + 9);
      EXPECT_EQ(testing::ReadText(aside.substr(0, aside.find('"'))), "old trv");
      EXPECT_NE(what.find("\"" + P("J.obs") + "\" is the earlier"), std::string::npos) << what;
    }
  }
  fs::remove_all(dir_ / "J.obs");
  fs::rename(dir_ / "J.obs.aside", dir_ / "J.obs");
  fs::remove_all(dir_ / "J.TRV");
  fs::rename(dir_ / "J.TRV.aside", dir_ / "J.TRV");
  // The next run in the folder: the kept-aside earlier TRV file is put back.
  OutputSet next;
  next.Add(P("K.obs"), Placement::kReplace).Write("k");
  const OutputSet::Committed done = next.Commit();
  ASSERT_EQ(done.mended.size(), 1u);
  EXPECT_NE(done.mended[0].find("the earlier files are back"), std::string::npos) << done.mended[0];
  fs::remove(dir_ / "K.obs");
  ExpectEarlier();
#endif
}

// A run killed after each step of putting a set in place, in turn (the child process
// ends itself there, as kill -9 would end it). The next run finds every output of the
// set from one run (all earlier or all new), says what it mended, and leaves nothing
// behind; the next run in the folder (its sweep) and the next run of the job (the lock
// of its outputs, in a batch that swept the folder before) alike; on a file system with
// hard links and on one without (a memory card's, simulated).
TEST_F(OutputSetTest, ARunKilledAfterAnyStepIsFinishedOrUndoneByTheNext) {
#ifdef _WIN32
  GTEST_SKIP() << "the killed run is a child process made by fork(), POSIX only";
#else
  for (const bool hard_links : {true, false}) {
    for (const bool same_job : {false, true}) {
      bool steps_left = true;
      for (int kill_at = 1; steps_left; ++kill_at) {
        SCOPED_TRACE(std::string(hard_links ? "hard links" : "no hard links") +
                     (same_job ? ", the same job next" : ", another job next") +
                     ", killed after step " + std::to_string(kill_at));
        for (const std::string& name : Names()) fs::remove_all(dir_ / name);
        Earlier();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          platform::SimulateNoHardLinksForTest(!hard_links);
          int step = 0;
          OutputSet set;
          set.Add(P("J.TRV"), Placement::kReplace).Write("new trv");
          set.Add(P("J.obs"), Placement::kReplace).Write("new obs");
          set.Add(P("J.pf"), Placement::kCreateIfAbsent).Write("new pf");
          set.AfterEachStepForTest([&] {
            if (++step == kill_at) _exit(0);
          });
          set.Commit();
          _exit(3);  // no step left to be killed after
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) {
          EXPECT_GT(kill_at, 10) << "fewer steps than a set of three outputs takes";
          steps_left = false;
          continue;
        }
        ASSERT_EQ(WEXITSTATUS(status), 0);

        JobFolders swept;
        swept.FirstVisit(dir_.string() + "/");
        OutputSet next(same_job ? &swept : nullptr);
        next.Add(P(same_job ? "J.obs" : "K.obs"), Placement::kReplace).Write("next obs");
        const OutputSet::Committed done = next.Commit();
        if (same_job) {
          EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), "next obs");
        } else {
          fs::remove(dir_ / "K.obs");
        }
        const std::string trv_after = testing::ReadText(dir_ / "J.TRV");
        const bool is_new = trv_after == "new trv";
        EXPECT_TRUE(is_new || trv_after == "old trv") << trv_after;
        if (!same_job) {
          EXPECT_EQ(testing::ReadText(dir_ / "J.obs"), is_new ? "new obs" : "old obs");
        }
        std::set<std::string> expected{"J.obs", "J.TRV"};
        if (is_new) expected.insert("J.pf");
        EXPECT_EQ(Names(), expected);
        if (is_new) {
          EXPECT_EQ(testing::ReadText(dir_ / "J.pf"), "new pf");
        }
        // Every step but the last (the record removed) leaves something to mend.
        EXPECT_LE(done.mended.size(), 1u);
        if (!done.mended.empty()) {
          EXPECT_NE(
              done.mended[0].find(is_new ? "were all in place" : "the earlier files are back"),
              std::string::npos)
              << done.mended[0];
        }
      }
    }
  }
#endif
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
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permission bits and owners; Windows files have neither";
#else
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
#endif
}

TEST_F(OutputSetTest, ASymbolicLinkIsWrittenThroughAndKept) {
#ifdef _WIN32
  GTEST_SKIP() << "a symbolic link needs a privilege on Windows that a user seldom has";
#else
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
#endif
}

// In a folder every user may write to (sticky, as /tmp), another user's symbolic link
// named like an output is not followed onto the victim's file: the conversion fails
// naming it. The user's own link, and the folder owner's, are followed as anywhere.
// Run as two users made for the test (numeric ids only), which needs root.
TEST_F(OutputSetTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP()
      << "POSIX users, owners and a sticky folder; symbolic links need a privilege on Windows";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as two other users";
  constexpr uid_t kPlanter = 42420, kVictim = 42421;
  // The two users must reach the folders: the build's scratch folder may sit below one
  // closed to others (a clone in a private temporary folder), so these live in /tmp.
  char base_name[] = "/tmp/polnex-shared-links-XXXXXX";
  ASSERT_NE(mkdtemp(base_name), nullptr);
  const fs::path base = base_name;
  struct RemoveBase {
    fs::path path;
    ~RemoveBase() { fs::remove_all(path); }
  } remove_base{base};
  fs::permissions(base, fs::perms(0755));
  const fs::path shared = base / "shared", own = base / "own";
  fs::create_directories(shared);
  fs::create_directories(own);
  fs::permissions(shared, fs::perms(01777));
  ASSERT_EQ(chown(own.c_str(), kVictim, kVictim), 0);
  testing::WriteText(own / "precious.txt", "the victim's own");
  ASSERT_EQ(chown((own / "precious.txt").c_str(), kVictim, kVictim), 0);
  const struct {
    uid_t link_owner;
    bool followed;
  } cases[] = {{kPlanter, false}, {kVictim, true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("a link of user " + std::to_string(c.link_owner));
    fs::remove(shared / "J.obs");
    testing::WriteText(own / "precious.txt", "the victim's own");
    fs::create_symlink(own / "precious.txt", shared / "J.obs");
    ASSERT_EQ(lchown((shared / "J.obs").c_str(), c.link_owner, c.link_owner), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(kVictim) != 0 || setuid(kVictim) != 0) _exit(125);
      try {
        OutputSet set;
        set.Add((shared / "J.obs").string(), Placement::kReplace).Write("converted");
        set.Commit();
        _exit(0);
      } catch (const FileError& e) {
        const std::string what = e.what();
        _exit(e.Path() == (shared / "J.obs").string() &&
                      what.find("symbolic link another user made") != std::string::npos
                  ? 1
                  : 2);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.followed ? 0 : 1);
    EXPECT_EQ(testing::ReadText(own / "precious.txt"),
              c.followed ? "converted" : "the victim's own");
    EXPECT_TRUE(fs::is_symlink(shared / "J.obs"));
  }
#endif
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
// a hidden file of the user's that looks like an unfinished output stays. A kept-aside
// earlier file without the record of its set may be the only copy of it: it stays too.
TEST_F(OutputSetTest, ASweepRemovesOnlyTemporaryFilesWhoseWriterIsGone) {
#ifdef _WIN32
  GTEST_SKIP() << "the writer here holds its file by a POSIX lock (flock)";
#else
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
                                            ".polnex-dead0002.old", ".polnex-dead0003.tmp-backup",
                                            ".notes.ini.tmp-backup", ".J.pf.tmp-Monday",
                                            ".J.obs.tmp-Ab12Cd", "J.obs"}));
#endif
}

TEST_F(OutputSetTest, AnOutputThatIsNotAFileIsRefusedNamingIt) {
  fs::create_directories(dir_ / "J.obs");
  std::vector<const char*> names = {"J.obs"};
#ifndef _WIN32
  // A named pipe: POSIX only.
  ASSERT_EQ(mkfifo(P("J.TRV").c_str(), 0644), 0);
  names.push_back("J.TRV");
#endif
  for (const char* name : names) {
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
