/*
 * Checks what BatchReport writes for a run of jobs, comparing the whole text of both streams with
 * the expected one. Temporary files stand in for the standard output and the error stream, and
 * made-up results replace real conversions, so no job file is read. The cases cover plain, quiet,
 * redrawn and JSON reports, escaped names, a failing output and the wording of the counts.
 */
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
  // Flushing and rewinding lets the test read from the start what the report wrote. Reading runs
  // to the end of the file, so a second call gives the whole text again.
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

// The written files are the same whichever job the result is handed to, so the expected lines name
// SR12-A's outputs even for a job of another name.
RunResult Result(std::vector<std::string> warnings) {
  RunResult result;
  result.warnings = std::move(warnings);
  result.written = {"/d/SR12-A.pf", "/d/SR12-A.TRV", "/d/SR12-A.obs"};
  return result;
}

ReportStyle Style(Redraw progress, bool quiet = false, bool json = false) {
  ReportStyle style;
  style.progress = progress;
  style.quiet = quiet;
  style.json = json;
  return style;
}

// Results go to the output and troubles to the error stream. The same job is reported twice on
// purpose: the report counts calls, not distinct paths, so it arrives at 2 converted, and just the
// first of them had a warning.
TEST(BatchReport, ALineForEachJobItsWarningsAndFailuresAndTheCount) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 3, Style(Redraw::kNone));
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"3 trailing bytes ignored"}));
  report.Failed(DeriveJob("/d/BAD.hvd"),
                "cannot open \"/d/BAD.HVD\": No such file or directory (error 2)");
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({}));
  report.Finish();
  EXPECT_EQ(out.Text(),
            "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 1 warning\n"
            "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 0 warnings\n"
            "2 converted (1 with warnings), 1 failed\n");
  EXPECT_EQ(
      err.Text(),
      "polnex-convert: /d/SR12-A: warning: 3 trailing bytes ignored\n"
      "polnex-convert: /d/BAD: cannot open \"/d/BAD.HVD\": No such file or directory (error 2)\n");
  EXPECT_EQ(report.ConvertedCount(), 2u);
  EXPECT_EQ(report.WithWarningsCount(), 1u);
  EXPECT_EQ(report.FailedCount(), 1u);
  EXPECT_EQ(report.OutError(), 0);
}

TEST(BatchReport, QuietKeepsTheWarningsTheFailuresAndTheCount) {
  Captured out, err;
  // kErase would allow a progress line; quiet has to suppress it.
  BatchReport report(out.get(), err.get(), 3, Style(Redraw::kErase, /*quiet=*/true));
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"3 trailing bytes ignored"}));
  report.Converted(DeriveJob("/d/SR12-B.hvd"), Result({}));
  report.Note("the folder \"/p\" holds no job (no .HVD file)");
  // A failure given by name prints its message alone, since the message already names the folder;
  // one given by job gets the job's path in front.
  report.Failed("/e", "the folder \"/e\" holds no job (no .HVD file)");
  report.Failed(DeriveJob("/d/SR14.hvd"), "failed (--strict): ...", {"w1", "w2"});
  report.Finish();
  // The note is not counted, so the 2 failures are /e and SR14. SR14's two warnings are printed
  // but leave "with warnings" at 1, which counts converted jobs.
  EXPECT_EQ(out.Text(), "2 converted (1 with warnings), 2 failed\n");
  EXPECT_EQ(err.Text(),  // no progress line either
            "polnex-convert: /d/SR12-A: warning: 3 trailing bytes ignored\n"
            "polnex-convert: the folder \"/p\" holds no job (no .HVD file)\n"
            "polnex-convert: the folder \"/e\" holds no job (no .HVD file)\n"
            "polnex-convert: /d/SR14: warning: w1\n"
            "polnex-convert: /d/SR14: warning: w2\n"
            "polnex-convert: /d/SR14: failed (--strict): ...\n");
}

// The count is drawn at the start, cleared before a job's lines are written, and drawn again below
// them with the new number; Finish clears it for good. In the blank style, clearing takes 16
// blanks, the length of "0 of 2 jobs done".
TEST(BatchReport, OnATerminalTheCountOfJobsDoneStaysBelowTheLines) {
  const struct {
    Redraw redraw;
    std::string err;
  } cases[] = {
      {Redraw::kErase,
       "\r0 of 2 jobs done\x1b[K"
       "\r\x1b[K"
       "polnex-convert: /d/SR12-A: warning: w\n"
       "\r1 of 2 jobs done\x1b[K"
       "\r\x1b[K"
       "polnex-convert: /d/BAD: bad\n"
       "\r2 of 2 jobs done\x1b[K"
       "\r\x1b[K"},
      // A console without escapes: blanks over the line.
      {Redraw::kBlank,
       "\r0 of 2 jobs done"
       "\r                \r"
       "polnex-convert: /d/SR12-A: warning: w\n"
       "\r1 of 2 jobs done"
       "\r                \r"
       "polnex-convert: /d/BAD: bad\n"
       "\r2 of 2 jobs done"
       "\r                \r"},
      {Redraw::kNone,
       "polnex-convert: /d/SR12-A: warning: w\n"
       "polnex-convert: /d/BAD: bad\n"},
  };
  for (const auto& c : cases) {
    Captured out, err;
    BatchReport report(out.get(), err.get(), 2, Style(c.redraw));
    report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"w"}));
    report.Failed(DeriveJob("/d/BAD.hvd"), "bad");
    report.Finish();
    EXPECT_EQ(err.Text(), c.err);
    // The output is the same in the three styles, because the redrawn line goes to the error
    // stream alone.
    EXPECT_EQ(out.Text(),
              "/d/SR12-A: SR12-A.pf SR12-A.TRV SR12-A.obs, 1 warning\n"
              "1 converted (1 with warnings), 1 failed\n");
  }
}

// The final count moves to the error stream so that the output holds nothing but records, one a
// line. Files keep their full paths here, unlike in the plain report.
TEST(BatchReport, JsonPutsARecordForEachJobOnTheOutputAndTheCountOnTheErrors) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 2, Style(Redraw::kNone, false, /*json=*/true));
  report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({"w"}));
  report.Failed("/e", "no job");
  report.Finish();
  EXPECT_EQ(out.Text(),
            "{\"path\":\"/d/SR12-A\",\"status\":\"converted\",\"files\":[\"/d/SR12-A.pf\","
            "\"/d/SR12-A.TRV\",\"/d/SR12-A.obs\"],\"warnings\":[\"w\"],\"findings\":[],"
            "\"error\":null}\n"
            "{\"path\":\"/e\",\"status\":\"failed\",\"files\":[],\"warnings\":[],"
            "\"findings\":[],\"error\":\"no job\"}\n");
  EXPECT_EQ(err.Text(),
            "polnex-convert: /d/SR12-A: warning: w\n"
            "polnex-convert: no job\n"
            "1 converted (1 with warnings), 1 failed\n");
}

// A raw line break would split the report's line, and ESC [2J would clear the screen. Finish is
// not called, so no count line is expected.
TEST(BatchReport, ControlCharactersInNamesAndMessagesAreShownEscaped) {
  Captured out, err;
  BatchReport report(out.get(), err.get(), 1, Style(Redraw::kNone));
  report.Converted(DeriveJob("/d/A\nB\x1b[2J.hvd"), Result({"the job's name \"A\nB\""}));
  EXPECT_EQ(out.Text(), "/d/A\\nB\\x1b[2J: SR12-A.pf SR12-A.TRV SR12-A.obs, 1 warning\n");
  EXPECT_EQ(err.Text(), "polnex-convert: /d/A\\nB\\x1b[2J: warning: the job's name \"A\\nB\"\n");
}

TEST(BatchReport, AFailedWriteOfTheReportKeepsTheSystemsReasonAndTheCounts) {
  // This device can be opened, but writing to it fails with ENOSPC, as on a full disk.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full here";
  Captured err;
  {
    // The inner block ends the report's life before its stream is closed below.
    BatchReport report(full, err.get(), 2, Style(Redraw::kNone));
    report.Converted(DeriveJob("/d/SR12-A.hvd"), Result({}));
    report.Converted(DeriveJob("/d/SR12-B.hvd"), Result({"w"}));
    report.Finish();
    EXPECT_EQ(report.OutError(), ENOSPC);
    EXPECT_EQ(report.ConvertedCount(), 2u);
  }
  // The failed output does not stop the warnings from reaching the error stream, nor the jobs from
  // being counted.
  EXPECT_EQ(err.Text(), "polnex-convert: /d/SR12-B: warning: w\n");
  std::fclose(full);
}

TEST(BatchReport, Counts) {
  EXPECT_EQ(WarningCount(0), "0 warnings");
  EXPECT_EQ(WarningCount(1), "1 warning");
  EXPECT_EQ(WarningCount(12), "12 warnings");
  // The arguments are converted, with warnings, failed; the 12 are part of the 195, not added to
  // them.
  EXPECT_EQ(FinalCount(195, 12, 2), "195 converted (12 with warnings), 2 failed");
}

}  // namespace
}  // namespace polnex::cli
