#include "files/write_behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/file_error.h"
#include "files/platform.h"
#ifndef _WIN32
#include <fcntl.h>
#endif

namespace polnex {
namespace {

// A write that fails reaches the caller with the system's error and the output's
// path: a small output's at the end, a large one's by the next piece handed over or
// at the end, however the pieces fall.
TEST(WriteBehind, AFailedWriteIsReportedWithThePath) {
#ifdef _WIN32
  GTEST_SKIP() << "a device that is always full (/dev/full): Linux only";
#else
  const std::string path = "/data/jobs/SR12-A.obs";
  for (const std::size_t size : {std::size_t{10}, WriteBehind::kPieceBytes * 3 + 5}) {
    platform::OpenFile full;
    full.handle_ = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_TRUE(full.IsOpen());
    WriteBehind writes(full, path);
    const std::string piece(4093, 'x');
    try {
      for (std::size_t done = 0; done < size; done += piece.size()) {
        writes.Write(std::string_view(piece).substr(0, std::min(piece.size(), size - done)));
      }
      writes.Finish();
      ADD_FAILURE() << "no error for " << size << " bytes";
    } catch (const FileError& e) {
      EXPECT_EQ(e.ErrorNumber(), ENOSPC) << size;
      EXPECT_EQ(e.Path(), path);
      EXPECT_EQ(e.Operation(), "write");
    }
  }
#endif
}

}  // namespace
}  // namespace polnex
