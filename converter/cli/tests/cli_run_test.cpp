// Runs polnex-convert the way a crew or a script does and checks what it leaves:
// exit codes, messages on stderr, and the files beside the job.

#include "convert_command.h"

namespace {

using namespace polnex::cli_test;

// Each test here follows one path: MakeJob writes a job's input files into the fixture's scratch
// folder, Run starts the real program through the shell, and the assertions read the exit code,
// the two captured streams and the files left beside the job. A fixed --now makes the dates in the
// outputs predictable, so whole lines can be compared. This first test pins the plain case, with
// no option that asks for more output.
TEST_F(ConvertCommand, ConvertsAJobIntoItsObsFile) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  const Outcome o = Run({"--now", "2004-03-01 14:05:09", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");  // stderr is no terminal here: no progress display
  EXPECT_EQ(o.out, "");  // one job: no report of jobs
  const std::string obs = ReadText(dir_ / "SR12-A.obs");
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with". The tests below use the same form for other prefixes.
  EXPECT_EQ(obs.rfind("H 00 GEOPAK OBS file created from Surveyor Virozarud Binary files\r\n", 0),
            0u);
  // The date is given year first and written month first: 2004-03-01 becomes 03-01-2004.
  EXPECT_NE(obs.find("H 99 DATE: 03-01-2004\r\n"), std::string::npos);
  // MakeJob returns a path ending in .hvd, yet the header must show .HVD, the raw file's name as
  // it stands on disk.
  EXPECT_NE(obs.find("H 99 TRANSLATED FROM: SR12-A.HVD\r\n"), std::string::npos);
  // The TRV file is written only on request, while the point-feature file comes with a plain run.
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A.TRV"));
  EXPECT_TRUE(fs::exists(dir_ / "SR12-A.pf"));
  EXPECT_TRUE(Leftovers().empty());
}

std::string ExampleJob() { return ReadText(POLNEX_SOURCE_DIR "/examples/SR12-A.job.txt"); }

constexpr const char* kExampleFinding =
    "polnex-convert: finding: 1. reciprocal shots 1 to 3 (record 23) and 3 to 1 (record 25): "
    "elevation differences -0.68 and +1.03 disagree by 0.35 (tolerance 0.10)\n";

TEST_F(ConvertCommand, FindingsGoToStderrAfterTheWarningsAndLeaveTheExitStatus) {
  const std::string hvd = MakeJob("SR12-A", ExampleJob());
  const Outcome o = Run({"--trv", hvd});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, kExampleFinding);
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A-check.txt"));

  // An empty stderr shows that the finding is gone and also that converting over the outputs of
  // the run before raises no message of its own.
  EXPECT_EQ(Run({"--no-check", hvd}).err, "");
  // A looser tolerance lets the elevations pass.
  EXPECT_EQ(Run({"--reciprocal-elevation", "0.4", hvd}).err, "");

  // A warning comes first, though the finding's line was made before the run had any.
  MakeJob("SR12-A", ExampleJob() + "hvd-bytes 05 00 08\n");
  // The job was rewritten under the same name, so hvd still points at it. The three bytes of the
  // hvd-bytes line are the three trailing bytes reported, and comparing the whole text pins the
  // warning ahead of the finding.
  EXPECT_EQ(Run({"--trv", hvd}).err,
            "polnex-convert: warning: 3 trailing bytes ignored: the raw file ends inside a record, "
            "so its last record is lost; download the job again\n" +
                std::string(kExampleFinding));
}

// The lines of the findings the walk of the records raises (made while the conversion
// goes on) and of those over the whole job (made after it), in the survey's one order.
TEST_F(ConvertCommand, FindingsOfTheWalkAndOfTheWholeJobKeepTheirOrder) {
  const Outcome o =
      Run({MakeJob("SR12-A", ReadText(POLNEX_SOURCE_DIR "/examples/SR12-A-mistakes.job.txt"))});
  EXPECT_EQ(o.exit_code, 0);
  // Comparing the whole text fixes the numbering as well as the wording. Findings tied to records
  // come in record order (24, 25, 29), and the two that name no record follow.
  EXPECT_EQ(o.err,
            "polnex-convert: finding: 1. setup on point 33 (record 24): no earlier observation "
            "reached it, so it starts frame 2\n"
            "polnex-convert: finding: 2. (information) backsight from 33 to 1 (record 25) cannot "
            "be checked: point 1 lies in frame 1, the setup in frame 2\n"
            "polnex-convert: finding: 3. point 1012 observed twice, 3.06 apart (records 29 and "
            "30), more than the tolerance of 0.10\n"
            "polnex-convert: finding: 4. (information) chain EP-A has no end marker (\"-EP\"): "
            "it runs to its last point 1014\n"
            "polnex-convert: finding: 5. (information) point 33 has no entry in the "
            "point-feature file\n");
}

TEST_F(ConvertCommand, TheCheckReportIsWrittenBesideTheOutputs) {
  const std::string hvd = MakeJob("SR12-A", ExampleJob());
  const Outcome o = Run({"--check-report", "--now", "2004-03-01 14:05:09", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const std::string report = ReadText(dir_ / "SR12-A-check.txt");
  EXPECT_EQ(report.rfind("POLNEX job check: SR12-A\r\nChecked 03-01-2004 14:05:09\r\n", 0), 0u)
      << report;
  EXPECT_NE(report.find("  1. reciprocal shots 1 to 3 (record 23)"), std::string::npos) << report;
  // Every line ends in CR LF.
  for (std::size_t at = report.find('\n'); at != std::string::npos;
       at = report.find('\n', at + 1)) {
    // This must be an ASSERT: with a line feed at position 0, at - 1 would wrap round and the next
    // line would read outside the string.
    ASSERT_GT(at, 0u);
    EXPECT_EQ(report[at - 1], '\r');
  }
  // --no-check writes no report.
  fs::remove(dir_ / "SR12-A-check.txt");
  // The earlier report was removed first, so a file found now could only come from this run. When
  // both options are given, --no-check wins and the run still succeeds.
  EXPECT_EQ(Run({"--check-report", "--no-check", hvd}).exit_code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A-check.txt"));
}

TEST_F(ConvertCommand, TrvOnRequest) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  const Outcome o = Run({"--trv", "-q", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(ReadText(dir_ / "SR12-A.TRV").rfind("VE,1.0\r\nTY,1\r\nOP,1,1\r\n", 0), 0u);
}

TEST_F(ConvertCommand, SketchOnRequestBesideUnchangedOutputs) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  ASSERT_EQ(Run({"--now", "2004-03-01 14:05:09", hvd}).exit_code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A.svg"));
  const std::string obs = ReadText(dir_ / "SR12-A.obs");

  // The clock must be the same as in the first run: the OBS header carries the date, so another
  // day would make the files differ without any fault of the sketch.
  const Outcome o = Run({"--sketch", "--now", "2004-03-01 14:05:09", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const std::string svg = ReadText(dir_ / "SR12-A.svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("<title>SR12-A  -  FEET  -  03-01-2004</title>"), std::string::npos);
  EXPECT_EQ(ReadText(dir_ / "SR12-A.obs"), obs) << "the sketch changes no byte of the OBS file";
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, ASketchThatCannotBeWrittenLeavesEveryOutputAsItWas) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  // A folder under the output's name blocks the write for root too, whom permission bits would not
  // stop.
  fs::create_directory(dir_ / "SR12-A.svg");
  const Outcome o = Run({"--sketch", hvd});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find("SR12-A.svg"), std::string::npos) << o.err;
  // The job was never converted before, so "as it was" means no OBS file at all: one failing
  // output must hold back the others.
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A.obs"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, TrailingBytesAreAWarningNotAFailure) {
  // kSmallJob is a plain character pointer and needs the std::string before + can join it to a
  // literal. It ends in a newline, so the added text becomes a line of its own.
  const std::string hvd = MakeJob("J", std::string(kSmallJob) + "hvd-bytes 01 02 03\n");
  const Outcome o = Run({hvd});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find("warning: 3 trailing bytes ignored"), std::string::npos) << o.err;
}

TEST_F(ConvertCommand, AMissingRawFileFailsAndNamesItsPath) {
  // An earlier output with known text shows whether a failing run truncates or replaces it before
  // it finds that the input is missing.
  WriteText(dir_ / "GONE.obs", "earlier output\r\n");
  const Outcome o = Run({"--trv", (dir_ / "GONE.hvd").string()});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find((dir_ / "GONE.HVD").string()), std::string::npos) << o.err;
  // On Linux error 2 is ENOENT, no such file.
  EXPECT_NE(o.err.find("error 2"), std::string::npos) << o.err;
  // Nothing written, nothing emptied.
  EXPECT_EQ(ReadText(dir_ / "GONE.obs"), "earlier output\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "GONE.TRV"));
  EXPECT_FALSE(fs::exists(dir_ / "GONE.pf"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, AnOutputThatIsAFolderFailsAndLeavesNoTemporaryFile) {
  const std::string hvd = MakeJob("J", kSmallJob);
  fs::create_directories(dir_ / "J.obs");
  const Outcome o = Run({hvd});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find((dir_ / "J.obs").string()), std::string::npos) << o.err;
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, DumpListsTheRecordsAndConvertsNothing) {
  const std::string hvd = MakeJob("J", kSmallJob);
  const Outcome o = Run({"--dump", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.out.find("setup"), std::string::npos);
  // The job gives the angle as 123.4530, degrees before the point and then two digits each of
  // minutes and seconds, so the dump shows 123 45 30.0. The 123.456 checked next is the slope
  // distance of the same shot.
  EXPECT_NE(o.out.find("123 45 30.0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("123.456"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "J.obs"));
}

TEST_F(ConvertCommand, DumpIntoAFullDiskNamesTheSystemsReason) {
  const std::string hvd = MakeJob("J", kSmallJob);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Every write to /dev/full fails with ENOSPC, error 28 on Linux. Buffered output may meet that
  // only when it is flushed, so the program has to check the flush as well to exit with 1.
  const Outcome o = Run({"--dump", hvd}, "/dev/full");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find("standard output"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("error 28"), std::string::npos) << o.err;
}

TEST_F(ConvertCommand, ExportsStandBesideTheOutputsAndTheBatchLineNamesThem) {
  const std::string hvd = MakeJob("J", kSmallJob);
  const Outcome one = Run({"--export", "landxml,pnezd,dxf", "--foot", "us-survey", hvd});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(ReadText(dir_ / "J.xml").find("linearUnit=\"USSurveyFoot\""), std::string::npos);
  EXPECT_EQ(ReadText(dir_ / "J.csv").rfind("S1,5000.000,5000.000,100.000,", 0), 0u)
      << ReadText(dir_ / "J.csv");
  EXPECT_EQ(ReadText(dir_ / "J.dxf").rfind("0\r\nSECTION\r\n", 0), 0u);
  // This run replaces the J.csv of the run before, so the same file now starts with 1 where it
  // started with S1.
  const Outcome bare = Run({"--export", "pnezd", "--export-names", "bare", hvd});
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  EXPECT_EQ(ReadText(dir_ / "J.csv").rfind("1,5000.000,5000.000,100.000,", 0), 0u)
      << ReadText(dir_ / "J.csv");

  // The job and its folder: one job named twice, converted once, with the batch line.
  const Outcome batch = Run({"--export", "dxf,pnezd", hvd, dir_.string()});
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  // The exports follow the OBS file, here in the order asked for: dxf,pnezd gives J.dxf J.csv.
  EXPECT_NE(batch.out.find(": J.obs J.dxf J.csv, 0 warnings"), std::string::npos) << batch.out;
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, UsageErrorsWriteNothing) {
  const std::string hvd = MakeJob("J", kSmallJob);
  // Most cases also name a convertible job, so an OBS file would appear if work began before all
  // arguments were checked. {hvd, ""} puts the bad argument after the good one for that reason.
  // February 30 has the right form but is no date, and the next case lacks the leading zeros.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frobnicate", hvd},
      {""},
      {hvd, ""},
      {"--now", "2026-02-30 10:00:00", hvd},
      {"--now", "2026-1-2 3:4:5", hvd},
      {"-j", "0", hvd},
      {"--export", "shapefile", hvd},
      {"--foot", "survey", "--export", "landxml", hvd},
  };
  for (const auto& args : cases) {
    const Outcome o = Run(args);
    // Exit code 2 sets a wrong command line apart from a failed conversion, which gives 1. The
    // first case has no arguments, and front() on an empty vector is undefined, hence the test
    // before it.
    EXPECT_EQ(o.exit_code, 2) << (args.empty() ? "(none)" : args.front());
    EXPECT_NE(o.err.find("Try 'polnex-convert --help'"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "J.obs"));
  }
}

TEST_F(ConvertCommand, HelpAndVersion) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome help = Run({flag});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: polnex-convert [options] JOB...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("-h, --help"), std::string::npos);
    EXPECT_NE(help.out.find("-j, --jobs N"), std::string::npos);
    EXPECT_NE(help.out.find("polnex-convert --trv /data/jobs/2026-12-21/"), std::string::npos);
  }
  // The comparison is exact, so a new version number has to be entered here too.
  EXPECT_EQ(Run({"--version"}).out, "polnex-convert 4.2.6\n");
  // Help that cannot be written is no help given.
  if (!fs::exists("/dev/full")) return;
  for (const char* flag : {"--help", "--version"}) {
    // The command line is correct and only the writing fails, so the code expected is 1 and not
    // the 2 of a usage error.
    const Outcome full = Run({flag}, "/dev/full");
    EXPECT_EQ(full.exit_code, 1) << flag;
    EXPECT_NE(full.err.find("\"standard output\": the disk is full (error 28)"), std::string::npos)
        << full.err;
  }
}

}  // namespace
