#include "window/download_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/file_error.h"

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteText;

// Waits a bounded time for a file the stand-in program writes.
bool WaitForFile(const fs::path& path) {
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A stand-in for the communications program: once the test lets it go, it records how
// many arguments it received and each one in brackets, then renames the record into
// place so the test never reads half of it.
void WriteStandIn(const std::string& comm_dir) {
  const fs::path program = fs::path(comm_dir) / "pavlux.exe";
  WriteText(program,
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "i=0\n"
            "while [ ! -e \"$dir/go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
            "{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > "
            "\"$dir/argv.tmp\"\n"
            "mv \"$dir/argv.tmp\" \"$dir/argv.txt\"\n");
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
}

TEST(DownloadPathsTest, AppendsNamesToTheDirectoriesAsTheyStand) {
  struct Case {
    DownloadSettings settings;
    DownloadPaths expected;
  };
  const std::vector<Case> cases = {
      {{"/opt/pavlux/", "server.pvx", "/jobs/SR12/"},
       {"/opt/pavlux/server.pvx", "/jobs/SR12/server.pvx", "/opt/pavlux/pavlux.exe"}},
      // The project copy is always "server.pvx", whatever the source is called.
      {{"/opt/pavlux/", "field.pvx", "/jobs/SR12/"},
       {"/opt/pavlux/field.pvx", "/jobs/SR12/server.pvx", "/opt/pavlux/pavlux.exe"}},
#ifdef _WIN32
      {{"c:\\pavlux\\wpavlux\\", "server.pvx", "C:\\JOBS\\"},
       {"c:\\pavlux\\wpavlux\\server.pvx", "C:\\JOBS\\server.pvx",
        "c:\\pavlux\\wpavlux\\pavlux.exe"}},
#endif
      // Before any file selection the copy goes to the current folder.
      {{"/opt/pavlux/", "server.pvx", ""},
       {"/opt/pavlux/server.pvx", "server.pvx", "/opt/pavlux/pavlux.exe"}},
  };
  // A line 2 typed without its closing separator names the same folder.
  EXPECT_EQ(DownloadPathsFor({"/opt/pavlux", "server.pvx", "/jobs/"}).Program,
            "/opt/pavlux/pavlux.exe");
  EXPECT_EQ(DownloadPathsFor({"/opt/pavlux", "server.pvx", "/jobs/"}).ProgramDir, "/opt/pavlux/");
  for (const Case& c : cases) {
    const DownloadPaths paths = DownloadPathsFor(c.settings);
    EXPECT_EQ(paths.SourceSettings, c.expected.SourceSettings);
    EXPECT_EQ(paths.ProjectSettings, c.expected.ProjectSettings);
    EXPECT_EQ(paths.Program, c.expected.Program);
  }
}

TEST(EnsureProjectSettingsTest, CopiesOnlyWhenMissingAndKeepsAnExistingCopy) {
  ScratchDir temp;
  const std::string comm_dir = temp.Dir("pavlux");
  const std::string project_dir = temp.Dir("job");
  WriteText(comm_dir + "field.pvx", "port=COM1\r\nmode=server\r\n");
  const DownloadPaths paths = DownloadPathsFor({comm_dir, "field.pvx", project_dir});

  EXPECT_TRUE(EnsureProjectSettings(paths));
  EXPECT_EQ(ReadText(project_dir + "server.pvx"), "port=COM1\r\nmode=server\r\n");

  // The user adjusted the project's copy; a changed source must not replace it.
  WriteText(project_dir + "server.pvx", "port=COM2\r\n");
  WriteText(comm_dir + "field.pvx", "port=COM3\r\n");
  EXPECT_FALSE(EnsureProjectSettings(paths));
  EXPECT_EQ(ReadText(project_dir + "server.pvx"), "port=COM2\r\n");
}

TEST(EnsureProjectSettingsTest, MissingSourceIsAnErrorAndLeavesNoCopy) {
  ScratchDir temp;
  const std::string project_dir = temp.Dir("job");
  const DownloadPaths paths = DownloadPathsFor({temp.Dir("pavlux"), "server.pvx", project_dir});
  try {
    EnsureProjectSettings(paths);
    FAIL() << "expected a FileError";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), paths.SourceSettings);
  }
  EXPECT_TRUE(fs::is_empty(project_dir));
}

TEST(DownLoadTest, StartsTheProgramWithTheSettingsPathAsOneArgumentWithoutWaiting) {
  // Folder names with blanks and shell characters must reach the program unchanged.
  const std::vector<std::string> project_folders = {"SR12", "Job Folder 12",
                                                    "a;b & $HOME 'q' \"dq\" `x` *"};
  for (const std::string& folder : project_folders) {
    SCOPED_TRACE(folder);
    ScratchDir temp;
    const std::string comm_dir = temp.Dir("pavlux program");
    const std::string project_dir = temp.Dir(folder);
    WriteText(comm_dir + "server.pvx", "mode=server\r\n");
    WriteStandIn(comm_dir);

    DownLoad({comm_dir, "server.pvx", project_dir});
    // The stand-in holds back until told to go: the click has returned before the
    // program did its work.
    EXPECT_FALSE(fs::exists(comm_dir + "argv.txt"));
    WriteText(comm_dir + "go", "");

    ASSERT_TRUE(WaitForFile(comm_dir + "argv.txt"));
    // It runs in its own folder, where it keeps its modules and settings.
    EXPECT_EQ(ReadText(comm_dir + "argv.txt"),
              "1\n[" + project_dir + "server.pvx]\n" + fs::canonical(comm_dir).string() + "\n");
    EXPECT_EQ(ReadText(project_dir + "server.pvx"), "mode=server\r\n");
  }
}

TEST(DownLoadTest, AProgramThatCannotStartIsAnErrorNamingIt) {
  ScratchDir temp;
  const std::string comm_dir = temp.Dir("pavlux");
  const std::string project_dir = temp.Dir("job");
  WriteText(comm_dir + "server.pvx", "mode=server\r\n");

  // First no program at all, then one that is not executable.
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "not executable" : "missing");
    if (present) WriteText(comm_dir + "pavlux.exe", "#!/bin/sh\n");
    try {
      DownLoad({comm_dir, "server.pvx", project_dir});
      FAIL() << "expected a FileError";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Operation(), "start");
      EXPECT_EQ(error.Path(), comm_dir + "pavlux.exe");
      EXPECT_NE(std::string(error.what()).find(comm_dir + "pavlux.exe"), std::string::npos);
    }
    // The copy made for the failed start is gone again.
    EXPECT_FALSE(fs::exists(project_dir + "server.pvx"));
  }
  // A copy that was there before the click is the user's, and stays.
  WriteText(project_dir + "server.pvx", "port=COM2\r\n");
  EXPECT_THROW(DownLoad({comm_dir, "server.pvx", project_dir}), FileError);
  EXPECT_EQ(ReadText(project_dir + "server.pvx"), "port=COM2\r\n");
}

TEST(WindowsCommandLineTest, QuotesSoThatEachArgumentReadsBackWhole) {
  struct Case {
    std::string argument;
    std::string expected_tail;  // after the quoted program and one blank
  };
  const std::vector<Case> cases = {
      {"C:\\JOBS\\server.pvx", "C:\\JOBS\\server.pvx"},
      {"C:\\My Jobs\\server.pvx", "\"C:\\My Jobs\\server.pvx\""},
      {"C:\\a&b;c\\server.pvx", "C:\\a&b;c\\server.pvx"},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\My Jobs\\", "\"C:\\My Jobs\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"", "\"\""},
  };
  const std::string program = "C:\\Program Files\\pavlux\\pavlux.exe";
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsCommandLine(program, {c.argument}),
              "\"C:\\Program Files\\pavlux\\pavlux.exe\" " + c.expected_tail)
        << c.argument;
  }
}

}  // namespace
}  // namespace polnex
