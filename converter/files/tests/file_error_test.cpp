/*
 * Checks the message a FileError builds from an operation, a path and an error number: some
 * numbers have wording of their own, a reason given by the caller is used as it stands, and
 * another number falls back on the system's text.
 */
#include "files/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace polnex {
namespace {

TEST(FileErrorText, SaysWhatCouldNotBeDoneThePathTheReasonAndTheNumber) {
  // ENOENT comes twice because its reason depends on the operation: a read lacks the file, a write
  // lacks the folder.
  const struct {
    FileError error;
    const char* text;
  } cases[] = {
      {FileError("write", "/data/jobs/SR12-A.TRV", EROFS),
       "Cannot write \"/data/jobs/SR12-A.TRV\": the folder is read-only (error 30)"},
      {FileError("write", "/data/jobs/SR12-A.obs", ENOSPC),
       "Cannot write \"/data/jobs/SR12-A.obs\": the disk is full (error 28)"},
      {FileError("read", "/data/jobs/SR12-A.HVD", ENOENT),
       "Cannot read \"/data/jobs/SR12-A.HVD\": the file does not exist (error 2)"},
      {FileError("write", "/data/none/SR12-A.obs", ENOENT),
       "Cannot write \"/data/none/SR12-A.obs\": the folder does not exist (error 2)"},
      {FileError("replace", "J.obs", EACCES, "the file is read-only"),
       "Cannot replace \"J.obs\": the file is read-only (error 13)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.error.what(), c.text);
}

TEST(FileErrorText, AnyOtherErrorHasTheSystemsText) {
  const FileError e("read", "J.HVD", EXDEV);
  std::string reason = std::strerror(EXDEV);
  // The reason follows a colon, so its first letter is lowered: on Linux "Invalid cross-device
  // link" becomes "invalid cross-device link".
  reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  EXPECT_EQ(std::string(e.what()),
            "Cannot read \"J.HVD\": " + reason + " (error " + std::to_string(EXDEV) + ")");
  EXPECT_EQ(e.Operation(), "read");
  EXPECT_EQ(e.Path(), "J.HVD");
  EXPECT_EQ(e.ErrorNumber(), EXDEV);
}

}  // namespace
}  // namespace polnex
