#include "files/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace polnex {
namespace {

namespace fs = std::filesystem;

// In a child process: a registered temporary file, then the signal. The child ends
// by the signal, and the file is gone.
TEST(InterruptCleanup, AStopSignalRemovesRegisteredFilesAndEndsTheProgramByIt) {
  const fs::path dir = fs::path(testing::TempDir()) / "interrupt_cleanup";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path temp = dir / ".polnex-abcdefgh.tmp";
    const fs::path other = dir / "J.obs";
    std::ofstream(temp) << "unfinished";
    std::ofstream(other) << "an output";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallInterruptCleanup();
      InstallInterruptCleanup();  // a second call changes nothing
      if (RegisterTemporaryFile(temp.string()) < 0) _exit(3);
      const int gone = RegisterTemporaryFile((dir / "never-made").string());
      UnregisterTemporaryFile(gone);
      raise(signal_number);
      _exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(other));
  }
  fs::remove_all(dir);
}

// A program started to ignore hang-ups (nohup) goes on ignoring them.
TEST(InterruptCleanup, AnIgnoredSignalStaysIgnored) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    InstallInterruptCleanup();
    raise(SIGHUP);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace polnex
