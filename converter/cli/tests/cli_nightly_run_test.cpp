// polnex-convert as a nightly job runs it, unattended: damaged jobs among good ones,
// --strict, --json read by a JSON reader, a tree of days with -r, a reader that goes
// away, a small limit of open files, names with control characters.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "convert_command.h"

namespace {

using namespace polnex::cli_test;

// Passed with --now to the runs whose outputs are compared byte for byte, so the time of a run
// cannot make two folders differ.
constexpr const char* kNow = "2026-12-21 17:30:00";

// The files of a folder: name -> bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  // The map sorts by name, so two folders compare equal whatever order the directory iterator
  // lists them in. Subfolders are left out.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadText(e.path());
  }
  return files;
}

// A newline at the end adds no empty line, and empty text gives an empty vector, so back() needs
// output that holds at least one line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class NightlyRun : public ConvertCommand {
 protected:
  std::string At(const std::string& relative) const { return (dir_ / relative).string(); }
};

TEST_F(NightlyRun, DamagedJobsAreWarnedAboutAndFailUnderStrictKeepingTheEarlierOutputs) {
  // The fixed seed gives the same 300 bytes on every run, as the standard defines mt19937's
  // sequence, so the warning expected for the noise stays the same.
  std::mt19937 random(12);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const struct {
    const char* what;
    const char* file;  // the job's file that is damaged
    std::string bytes;
    std::string warning;
  } cases[] = {
      {"empty raw file", "J.HVD", "", "holds no observation records: was the download complete?"},
      {"short raw file", "J.HVD", "\x01\x02\x03\x04\x05",
       "(5 bytes, less than one record): was the download complete?"},
      {"random raw file", "J.HVD", noise,
       "are of no known kind: is this a raw file of the data collector?"},
      {"empty point-feature file", "J.pf", "", "has no entry while the point-name file"},
      {"garbage point-feature file", "J.pf", noise.substr(0, 120), "hold no point number"},
      {"cut point-feature file", "J.pf", " 1 ,CP, \r\n 2 ,C", "ends inside its last line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "day");
    MakeJob("day/J", kSmallJob);
    // A good run comes first: it leaves the outputs that --strict must keep, and the J.pf that
    // half of the cases then overwrite with damaged bytes.
    ASSERT_EQ(Run({"--trv", "--now", kNow, At("day/J.hvd")}).exit_code, 0);
    WriteText(dir_ / "day" / c.file, c.bytes);
    // Taken after the damage is done, so the comparisons below cover the damaged file as well as
    // the outputs of the good run.
    const auto earlier = Files(dir_ / "day");

    const Outcome strict = Run({"--strict", "--trv", At("day/J.hvd")});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find(c.warning), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("failed (--strict)"), std::string::npos) << strict.err;
    EXPECT_EQ(Files(dir_ / "day"), earlier);  // byte for byte

    // Under --strict a job with warnings counts as failed only: the count reads 0 converted (0
    // with warnings), 1 failed.
    const Outcome strict_batch = Run({"-q", "--strict", "--trv", At("day")});
    EXPECT_EQ(strict_batch.exit_code, 1);
    EXPECT_EQ(strict_batch.out, "0 converted (0 with warnings), 1 failed\n");
    EXPECT_EQ(Files(dir_ / "day"), earlier);

    // The run without --strict must come last, since it converts the damaged job and may replace
    // the outputs that both strict runs are compared against.
    const Outcome plain = Run({"-q", "--trv", At("day")});
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_NE(plain.err.find(c.warning), std::string::npos) << plain.err;
    EXPECT_EQ(plain.out, "1 converted (1 with warnings), 0 failed\n");
  }
}

// What python's JSON reader finds in each line: path, status, files, warnings.
std::vector<std::string> ReadJsonLines(const fs::path& file) {
  const fs::path script = file.string() + ".py";
  // The path is printed with repr, which shows a newline as \n, so each record stays one line for
  // Lines to split. A raw newline inside a record would cut it in two, and json.loads would end
  // the script with an error.
  WriteText(script,
            "import json, sys\n"
            "for line in open(sys.argv[1], encoding='utf-8'):\n"
            "    r = json.loads(line)\n"
            "    print(repr(r['path']), r['status'], len(r['files']), len(r['warnings']),\n"
            "          len(r['findings']), r['error'] is None)\n");
  const fs::path parsed = file.string() + ".txt";
  const std::string command =
      "python3 " + Quote(script.string()) + " " + Quote(file.string()) + " >" + Quote(parsed);
  // A failure of the script comes back as a line of its own, so the caller's comparison fails and
  // shows this text instead of a list of records.
  if (std::system(command.c_str()) != 0) return {"the JSON reader failed"};
  return Lines(ReadText(parsed));
}

TEST_F(NightlyRun, JsonIsOneRecordAJobThatAJsonReaderReadsWhateverThePathsHold) {
  if (std::system("python3 -c 'import json' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  MakeJob("day: one/SR12", kSmallJob);
  MakeJob("day: one/line\nbreak", std::string(kSmallJob) + "hvd-bytes 01 02 03\n");
  const fs::path out = dir_ / "records.json";
  // With -j1 the records come in a fixed order and can be compared as a list. Names sort by byte
  // value, so SR12 comes before line\nbreak: a capital S is lower than a small l.
  const Outcome o = Run({"--json", "-j1", At("day: one"), At("gone/SR99")}, out.string());
  EXPECT_EQ(o.exit_code, 1);
  const std::vector<std::string> records = ReadJsonLines(out);
  // After the path and status come the numbers of files, warnings and findings, then True where
  // error is null. So "converted 2 2 0 True" means two files written, two warnings, no finding and
  // no error.
  EXPECT_EQ(records, (std::vector<std::string>{
                         "'" + At("day: one/SR12") + "' converted 2 0 0 True",
                         "'" + At("day: one/line\\nbreak") + "' converted 2 2 0 True",
                         "'" + At("gone/SR99") + "' failed 0 0 0 False",
                     }));
  // The count goes to the error output, below the warnings.
  EXPECT_EQ(Lines(o.err).back(), "2 converted (1 with warnings), 1 failed");
}

TEST_F(NightlyRun, RecursivelyATreeOfDaysIsConvertedAndItsEmptyFoldersSaid) {
  MakeJob("jobs/2026-12-21/crew-a/SR12", kSmallJob);
  MakeJob("jobs/2026-12-21/crew-b/SR14", kSmallJob);
  MakeJob("jobs/2026-12-22/SR20", kSmallJob);
  fs::create_directories(dir_ / "jobs/2026-12-22/photos");
  const Outcome o = Run({"-q", "-r", At("jobs")});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.out, "3 converted (0 with warnings), 0 failed\n");
  // The whole error output is compared, so it also shows that jobs and 2026-12-21, which hold
  // folders but no job of their own, are not reported. Only the folder with nothing in it is, and
  // the exit code stays 0.
  EXPECT_EQ(o.err, "polnex-convert: the folder \"" + At("jobs/2026-12-22/photos") +
                       "\" holds no job (no .HVD file)\n");
  for (const char* obs :
       {"2026-12-21/crew-a/SR12.obs", "2026-12-21/crew-b/SR14.obs", "2026-12-22/SR20.obs"}) {
    EXPECT_TRUE(fs::exists(dir_ / "jobs" / obs)) << obs;
  }
  // Without -r the tree's top holds no job of its own.
  const Outcome flat = Run({"-q", At("jobs")});
  // Here no job is found at all, which makes the run fail, unlike the empty folder beside
  // converted jobs above.
  EXPECT_EQ(flat.exit_code, 1);
  EXPECT_NE(flat.err.find("the folders inside it are searched with -r"), std::string::npos)
      << flat.err;
}

TEST_F(NightlyRun, ManyJobsAtOnceOrOneAfterTheOtherWriteWhatSingleRunsWrite) {
  constexpr int kJobs = 300;
  for (int i = 0; i < kJobs; ++i) {
    // Every seventh job, from J0 to J294, gets two trailing bytes: 43 of the 300 jobs take the
    // path with a warning.
    MakeJob("sixteen/J" + std::to_string(i),
            std::string(kSmallJob) + (i % 7 == 0 ? "hvd-bytes 01 02\n" : ""));
  }
  // Both copies are made before any conversion, so the three folders start from the same inputs
  // and hold no outputs yet.
  fs::copy(dir_ / "sixteen", dir_ / "one");
  fs::copy(dir_ / "sixteen", dir_ / "single");
  EXPECT_EQ(Run({"-q", "--trv", "--now", kNow, "-j", "16", At("sixteen")}).exit_code, 0);
  EXPECT_EQ(Run({"-q", "--trv", "--now", kNow, "-j", "1", At("one")}).exit_code, 0);
  for (int i = 0; i < kJobs; ++i) {
    ASSERT_EQ(
        Run({"-q", "--trv", "--now", kNow, At("single/J" + std::to_string(i) + ".HVD")}).exit_code,
        0);
  }
  const auto single = Files(dir_ / "single");
  // Five files for each of 300 jobs make 1500. Without this check, three folders that all lacked
  // the same outputs would still compare equal.
  EXPECT_EQ(single.size(), 5u * kJobs);  // .HVD .CTX .pf .obs .TRV
  EXPECT_EQ(Files(dir_ / "sixteen"), single);
  EXPECT_EQ(Files(dir_ / "one"), single);
}

TEST_F(NightlyRun, JobsWhoseNamesDifferOnlyInCaseGiveWhatEachGivesAlone) {
  // Job.HVD and JOB.hvd share the point names of job.ctx.
  MakeJob("day/Job", kSmallJob);
  // Now neither job finds a point-name file spelled exactly like its own name; both have to reach
  // job.ctx by ignoring case.
  fs::rename(dir_ / "day/Job.CTX", dir_ / "day/job.ctx");
  // Removing a file that is not there is no error for fs::remove, so this holds whether or not the
  // job has an .RTX file.
  fs::remove(dir_ / "day/Job.RTX");
  fs::copy_file(dir_ / "day/Job.HVD", dir_ / "day/JOB.hvd");
  const auto before = Files(dir_ / "day");

  // Each job converted alone in the folder as it was: what it adds.
  auto expected = before;
  for (const char* job : {"JOB.hvd", "Job.HVD"}) {
    fs::remove_all(dir_ / "alone");
    fs::copy(dir_ / "day", dir_ / "alone");
    ASSERT_EQ(Run({"--now", kNow, At(std::string("alone/") + job)}).exit_code, 0);
    // emplace leaves a name that is already in the map alone, so the inputs keep their first bytes
    // and each run alone adds only the files that are new.
    for (const auto& [name, bytes] : Files(dir_ / "alone")) expected.emplace(name, bytes);
  }
  for (const char* workers : {"8", "1"}) {
    SCOPED_TRACE(workers);
    // The batch folder is built again from day, which is never converted itself, so the second run
    // cannot find outputs of the first.
    fs::remove_all(dir_ / "batch");
    fs::copy(dir_ / "day", dir_ / "batch");
    EXPECT_EQ(Run({"-q", "--now", kNow, "-j", workers, At("batch")}).exit_code, 0);
    EXPECT_EQ(Files(dir_ / "batch"), expected);
  }
}

TEST_F(NightlyRun, AReaderThatGoesAwayEndsTheReportNotTheJobs) {
  for (int i = 0; i < 20; ++i) MakeJob("day/J" + std::to_string(i), kSmallJob);
  // Standard output a pipe whose reader is gone before the first line.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The read end must be closed before fork. If the child inherited it, the pipe would still have
  // a reader and writing to it would not fail.
  close(fds[0]);
  const std::string err_file = (dir_ / "err.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const std::string day = At("day");
    execl(POLNEX_CONVERT, POLNEX_CONVERT, "-j4", day.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child at once, without running the rest of the
    // test or flushing buffers copied from the parent, and 127 differs from the exit code expected
    // below.
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  // Waiting here also makes sure that err.txt is complete before it is read.
  waitpid(child, &status, 0);
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. A
  // normal exit shows that the converter got the failed write as an error instead.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = ReadText(err_file);
  EXPECT_NE(err.find("Cannot write the report to \"standard output\""), std::string::npos) << err;
  // On Linux error 32 is EPIPE, a broken pipe.
  EXPECT_NE(err.find("(error 32)"), std::string::npos) << err;
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(fs::exists(dir_ / ("day/J" + std::to_string(i) + ".obs"))) << i;
  }
}

TEST_F(NightlyRun, MoreJobsAtOnceThanTheOpenFilesAllowWaitInsteadOfFailing) {
  constexpr int kJobs = 100;
  for (int i = 0; i < kJobs; ++i) MakeJob("day/J" + std::to_string(i), kSmallJob);
  // The limit is set in the shell that system starts, so the test process keeps its own. exec then
  // puts the converter in the shell's place under that limit. With 100 workers and 64 descriptors,
  // one open file for each job would already be too many.
  const std::string command = "ulimit -n 64 && exec " + Quote(POLNEX_CONVERT) + " -q -j 100 " +
                              Quote(At("day")) + " >" + Quote(At("out.txt")) + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir_ / "out.txt");
  // Both streams go to out.txt, so an exact match means that no job printed a warning or an error.
  EXPECT_EQ(ReadText(dir_ / "out.txt"), "100 converted (0 with warnings), 0 failed\n");
}

TEST_F(NightlyRun, ControlCharactersInNamesBecomeBlanksInTheOutputsAndAreEscapedWhenShown) {
  MakeJob("day/A\nB", kSmallJob);
  MakeJob("day/C\x1b[2JD", kSmallJob);
  const Outcome o = Run({"-j1", At("day")});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // The file name on disk keeps its newline; only the text inside the record has a blank in its
  // place, so the record stays on one line.
  EXPECT_NE(ReadText(dir_ / "day/A\nB.obs").find("H 99 TRANSLATED FROM: A B.HVD\r\n"),
            std::string::npos);
  EXPECT_NE(ReadText(dir_ / "day/C\x1b[2JD.obs").find("H 99 TRANSLATED FROM: C [2JD.HVD\r\n"),
            std::string::npos);
  EXPECT_EQ(Lines(o.out).size(), 3u) << o.out;  // a line a job, and the count
  EXPECT_NE(o.out.find(At("day/A") + "\\nB: "), std::string::npos) << o.out;
  // A raw escape character would let a file name send commands to the terminal, here one that
  // clears the screen.
  EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
  EXPECT_NE(o.err.find("\\x1b[2JD"), std::string::npos) << o.err;
}

}  // namespace
