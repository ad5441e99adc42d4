#include "files/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

// In a child process: a registered temporary file, then the signal. The child ends
// by the signal, and the file is gone.
TEST(InterruptCleanup, AStopSignalRemovesRegisteredFilesAndEndsTheProgramByIt) {
#ifdef _WIN32
  GTEST_SKIP()
      << "needs fork() and POSIX signals; the Windows console's stop events are not signals";
#else
  const testing::ScratchDir scratch("interrupt_cleanup");
  const fs::path& dir = scratch.Path();
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path temp = dir / ".polnex-abcdefgh.tmp";
    const fs::path other = dir / "J.obs";
    testing::WriteText(temp, "unfinished");
    testing::WriteText(other, "an output");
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
#endif
}

// A stop signal on one thread while another puts a set of outputs in place: the set
// is finished first, then the program ends by the signal.
TEST(InterruptCleanup, AStopSignalWaitsForASetBeingPutInPlace) {
#ifdef _WIN32
  GTEST_SKIP()
      << "needs fork() and POSIX signals; the Windows console's stop events are not signals";
#else
  const testing::ScratchDir scratch("interrupt_placing");
  const fs::path& dir = scratch.Path();
  const fs::path temp = dir / ".polnex-abcdefgh.tmp";
  const fs::path output = dir / "J.obs";
  testing::WriteText(temp, "new");
  testing::WriteText(output, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallInterruptCleanup();
    std::atomic<bool> placing{false};
    std::thread writer([&] {
      const int slot = RegisterTemporaryFile(temp.string());
      PlacingOutputs held;
      placing = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::rename(temp.c_str(), output.c_str());
      UnregisterTemporaryFile(slot);
    });
    while (!placing) std::this_thread::yield();
    raise(SIGTERM);
    writer.join();
    _exit(4);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(testing::ReadText(output), "new");
  EXPECT_FALSE(fs::exists(temp));
#endif
}

// A program started to ignore hang-ups (nohup) goes on ignoring them.
TEST(InterruptCleanup, AnIgnoredSignalStaysIgnored) {
#ifdef _WIN32
  GTEST_SKIP()
      << "needs fork() and POSIX signals; the Windows console's stop events are not signals";
#else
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
#endif
}

}  // namespace
}  // namespace polnex
