/*
 * Checks writing one output file through AtomicFile and reading files whole, with real files in a
 * scratch folder. Text given to an AtomicFile must stay out of sight until Commit, and an object
 * destroyed uncommitted must leave the earlier file as it was, with nothing beside it. The failure
 * tests expect a FileError that carries the path, both for outputs that cannot be made and for
 * inputs that are missing or not regular files.
 */
#include "files/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include "files/file_error.h"
#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
 protected:
  void TearDown() override { fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add); }
  // Counts direct entries, hidden ones included, so a temporary file left beside the target would
  // make the count 2 instead of 1.
  std::size_t EntryCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  const testing::ScratchDir scratch_{"file_io"};
  // Refers into scratch_, which must stay declared first because members are initialised in
  // declaration order.
  const fs::path& dir_ = scratch_.Path();
};

TEST_F(OutputFiles, CommitReplacesTheOldFileWhole) {
  const fs::path target = dir_ / "J.obs";
  testing::WriteText(target, "old");
  {
    AtomicFile out(target.string());
    out.Write("new ");
    out.Write("text\r\n");
    EXPECT_EQ(testing::ReadText(target), "old");  // nothing visible before the commit
    out.Commit();
  }
  EXPECT_EQ(testing::ReadText(target), "new text\r\n");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(OutputFiles, WithoutCommitTheOldFileStaysAndNoTemporaryFileRemains) {
  const fs::path target = dir_ / "J.TRV";
  testing::WriteText(target, "earlier run");
  {
    AtomicFile out(target.string());
    out.Write("half a run");
  }
  EXPECT_EQ(testing::ReadText(target), "earlier run");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(OutputFiles, TheNewFileGetsTheModeOfANewlyCreatedFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permission bits and the umask; Windows files have neither";
#else
  // The umask belongs to the whole process. It is fixed here so the expected mode is known (0666
  // less 022 is 0644) and put back before the ASSERT below, which can leave the test early.
  const mode_t mask = umask(022);
  {
    AtomicFile out((dir_ / "J.obs").string());
    out.Commit();
  }
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "J.obs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
#endif
}

TEST_F(OutputFiles, FailuresNameThePathAndTheSystemError) {
  fs::create_directories(dir_ / "J.obs");
  try {
    AtomicFile out((dir_ / "J.obs").string());
    // Only the constructor runs in this block, so the folder has to be refused before any Write or
    // Commit.
    FAIL() << "a folder cannot be an output";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), (dir_ / "J.obs").string());
    EXPECT_NE(std::string(e.what()).find((dir_ / "J.obs").string()), std::string::npos);
    EXPECT_EQ(std::string(e.what()), "Cannot write \"" + (dir_ / "J.obs").string() +
                                         "\": it is a folder, not a file (error 21)");
  }
  EXPECT_THROW(AtomicFile((dir_ / "no-such-folder" / "J.obs").string()), FileError);
}

TEST_F(OutputFiles, ReadingAMissingFileOrAFolderFails) {
  EXPECT_THROW(ReadWholeFile((dir_ / "none.HVD").string()), FileError);
  EXPECT_FALSE(ReadFileIfExists((dir_ / "none.HVD").string()));
  EXPECT_THROW(ReadWholeFile(dir_.string()), FileError);
  // The explicit length keeps the zero byte; without it the string would end after one byte.
  testing::WriteText(dir_ / "x.HVD", std::string("\x01\x00\xff", 3));
  EXPECT_EQ(ReadWholeFile((dir_ / "x.HVD").string()).size(), 3u);
}

// A job file that is not a regular file is refused at once, naming it: a named pipe
// would block a read forever and a device could be read without end.
TEST_F(OutputFiles, AJobFileThatIsNotARegularFileIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "a named pipe (mkfifo) and a device (/dev/zero): POSIX only";
#else
  ASSERT_EQ(mkfifo((dir_ / "pipe.HVD").c_str(), 0644), 0);
  // The entry is a link, so the expected reason "device" depends on judging the link's target.
  fs::create_symlink("/dev/zero", dir_ / "zero.HVD");
  fs::create_directories(dir_ / "folder.HVD");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"pipe.HVD", "named pipe"}, {"zero.HVD", "device"}, {"folder.HVD", "folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.name).string();
    try {
      ReadWholeFile(path);
      FAIL() << "read";
    } catch (const FileError& e) {
      const std::string text = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(text.rfind("Cannot read \"" + path + "\": ", 0), 0u) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
  }
#endif
}

}  // namespace
}  // namespace polnex
