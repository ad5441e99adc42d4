#include "cli/batch_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace polnex::cli {
namespace {

// A C stream whose text can be read back.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() { std::fclose(file_); }
  std::FILE* get() const { return file_; }
  std::string Text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
};

RunResult Result(std::vector<std::string> warnings) {
  RunResult result;
  result.warnings = std::move(warnings);
  result.written = {"/d/SR12-A.pf", "/d/SR12-A.TRV", "/d/SR12-A.obs"};
  return result;
}

TEST(BatchReport, ALineForEachJobItsWarningsAndFailuresAndTheCount) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 3, false, false);
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"3 trailing bytes ignored"}));
  report.Failed(DeriveJob("/d/BAD.hvd"),
                "cannot open \"/d/BAD.HVD\": No such file or directory (error 2)");
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({}));
  report.Finish();
  EXPECT_EQ(out.Text(),
            "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 1 warning\n"
            "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 0 warnings\n"
            "2 converted, 1 failed\n");
  EXPECT_EQ(
      err.Text(),
      "polnex-convert: /d/SR12-A: warning: 3 trailing bytes ignored\n"
      "polnex-convert: /d/BAD: cannot open \"/d/BAD.HVD\": No such file or directory (error 2)\n");
  EXPECT_EQ(report.ConvertedCount(), 2u);
  EXPECT_EQ(report.FailedCount(), 1u);
  EXPECT_EQ(report.OutError(), 0);
}

TEST(BatchReport, QuietKeepsOnlyTheFailuresAndTheCount) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 2, true, true);  // no progress line when quiet
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"3 trailing bytes ignored"}));
  report.Failed("the folder \"/e\" holds no job (no .HVD file)");
  report.Finish();
  EXPECT_EQ(out.Text(), "1 converted, 1 failed\n");
  EXPECT_EQ(err.Text(), "polnex-convert: the folder \"/e\" holds no job (no .HVD file)\n");
}

TEST(BatchReport, OnATerminalTheCountOfJobsDoneStaysBelowTheLines) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 2, true, false);
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"w"}));
  report.Failed(DeriveJob("/d/BAD.hvd"), "bad");
  report.Finish();
  EXPECT_EQ(err.Text(),
            "\r0 of 2 jobs done\x1b[K"
            "\r\x1b[K"
            "polnex-convert: /d/SR12-A: warning: w\n"
            "\r1 of 2 jobs done\x1b[K"
            "\r\x1b[K"
            "polnex-convert: /d/BAD: bad\n"
            "\r2 of 2 jobs done\x1b[K"
            "\r\x1b[K");
  EXPECT_EQ(out.Text(),
            "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 1 warning\n1 converted, 1 failed\n");
}

TEST(BatchReport, AFailedWriteOfTheReportKeepsTheSystemsReason) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  Captured err;
  {
    BatchReport report(full, err.get(), 1, false, false);
    report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({}));
    report.Finish();
    EXPECT_EQ(report.OutError(), ENOSPC);
  }
  std::fclose(full);
}

TEST(BatchReport, WarningCounts) {
  EXPECT_EQ(WarningCount(0), "0 warnings");
  EXPECT_EQ(WarningCount(1), "1 warning");
  EXPECT_EQ(WarningCount(12), "12 warnings");
}

}  // namespace
}  // namespace polnex::cli
