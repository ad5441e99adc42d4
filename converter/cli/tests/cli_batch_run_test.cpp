// polnex-convert with many jobs at once, as an office converts a field day's jobs:
// folders of jobs, a broken job among them, the same job named twice, parallel runs.

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "convert_command.h"
#include "formats/raw_file.h"

namespace {

using namespace polnex::cli_test;

constexpr const char* kNow = "2026-12-21 17:30:00";

// The files of a folder: name -> bytes and permission bits.
using Snapshot = std::map<std::string, std::pair<std::string, unsigned>>;

Snapshot Files(const fs::path& dir) {
  Snapshot files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    struct stat st;
    stat(e.path().c_str(), &st);
    files[e.path().filename().string()] = {ReadText(e.path()),
                                           static_cast<unsigned>(st.st_mode & 07777)};
  }
  return files;
}

std::string TrailingBytes(int count) { return polnex::TrailingBytesWarning(count); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class BatchCommand : public ConvertCommand {
 protected:
  // The example job's three files as the job `folder/name`.
  void CopyExample(const std::string& folder, const std::string& name) {
    fs::create_directories(dir_ / folder);
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(fs::path(POLNEX_SOURCE_DIR) / "examples" / (std::string("SR12-A") + ext),
                    dir_ / folder / (name + ext));
    }
  }
  std::string At(const std::string& relative) const { return (dir_ / relative).string(); }

  // The same jobs in `folder`: the example, two small ones, one with a warning.
  void MakeDay(const std::string& folder) {
    CopyExample(folder, "SR12-A");
    MakeJob(folder + "/SR12-B", kSmallJob);
    MakeJob(folder + "/SR14", std::string(kSmallJob) + "hvd-bytes 01 02 03\n");
    MakeJob(folder + "/SR15-C", kSmallJob);
  }
};

TEST_F(BatchCommand, AFolderWithABrokenJobConvertsTheOthersAsSingleRunsWould) {
  MakeDay("day");
  MakeJob("day/BAD", kSmallJob);
  fs::create_directories(dir_ / "day/BAD.obs");  // the job cannot write its OBS file
  MakeDay("single");

  const Outcome o = Run({"--trv", "--now", kNow, "-j", "8", At("day")});
  EXPECT_EQ(o.exit_code, 1) << o.err;

  // A line for each job converted, as it is done, with its warning and finding counts;
  // the count last. The example job's reciprocal elevations disagree: its one finding.
  std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 5u) << o.out;
  EXPECT_EQ(lines.back(), "4 converted (1 with warnings), 1 failed");
  lines.pop_back();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                At("day/SR12-A") + ": SR12-A.pf SR12-A.TRV SR12-A.obs, 0 warnings, 1 finding",
                At("day/SR12-B") + ": SR12-B.pf SR12-B.TRV SR12-B.obs, 0 warnings, 0 findings",
                At("day/SR14") + ": SR14.pf SR14.TRV SR14.obs, 1 warning, 0 findings",
                At("day/SR15-C") + ": SR15-C.pf SR15-C.TRV SR15-C.obs, 0 warnings, 0 findings",
            }));
  // The failure names the job and the path that failed; the warning names its job.
  EXPECT_NE(o.err.find("polnex-convert: " + At("day/BAD") + ": "), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(At("day/BAD.obs")), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("polnex-convert: " + At("day/SR14") + ": warning: 3 trailing bytes ignored"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("polnex-convert: " + At("day/SR12-A") + ": finding: 1. reciprocal shots"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(Leftovers(dir_ / "day").empty());
  EXPECT_FALSE(fs::exists(dir_ / "day/BAD.TRV"));

  for (const char* job : {"SR12-A", "SR12-B", "SR14", "SR15-C"}) {
    const Outcome single = Run({"--trv", "--now", kNow, At(std::string("single/") + job + ".hvd")});
    EXPECT_EQ(single.exit_code, 0) << single.err;
  }
  Snapshot day = Files(dir_ / "day");
  for (const char* bad : {"BAD.HVD", "BAD.CTX", "BAD.RTX"}) day.erase(bad);
  EXPECT_EQ(day, Files(dir_ / "single"));  // byte for byte, mode for mode
}

TEST_F(BatchCommand, OneAfterTheOtherOrEightAtOnceWriteTheSameFiles) {
  MakeDay("one");
  CopyExample("one", "SR16-D");
  CopyExample("one", "sr17-e");
  MakeJob("one/SR18", kSmallJob);
  fs::copy(dir_ / "one", dir_ / "eight");

  const Outcome one = Run({"--trv", "--now", kNow, "-j", "1", At("one")});
  const Outcome eight = Run({"--trv", "--now", kNow, "--jobs=8", At("eight")});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(eight.exit_code, 0) << eight.err;
  EXPECT_EQ(Lines(one.out).back(), "7 converted (1 with warnings), 0 failed");
  EXPECT_EQ(Lines(eight.out).back(), "7 converted (1 with warnings), 0 failed");
  // One after the other, the jobs are done in name order.
  EXPECT_EQ(Lines(one.out)[0].rfind(At("one/SR12-A") + ":", 0), 0u) << one.out;
  EXPECT_EQ(Lines(one.out)[6].rfind(At("one/sr17-e") + ":", 0), 0u) << one.out;
  EXPECT_EQ(Files(dir_ / "one"), Files(dir_ / "eight"));
  for (const char* obs : {"SR12-A", "SR12-B", "SR14", "SR15-C", "SR16-D", "sr17-e", "SR18"}) {
    EXPECT_TRUE(fs::exists(dir_ / "eight" / (std::string(obs) + ".obs"))) << obs;
  }
}

TEST_F(BatchCommand, JobsConvertedAtOnceGetThePermissionsOfAnyNewFile) {
  // However many jobs are converted at once, a new output gets what the user's umask
  // allows a new file: one job's run must not change it for the others.
  constexpr int kJobs = 300;
  for (int i = 0; i < kJobs; ++i) MakeJob("day/J" + std::to_string(i), kSmallJob);
  const mode_t old_mask = umask(022);
  const Outcome o = Run({"-q", "-j", "16", At("day")});
  umask(old_mask);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  int outputs = 0;
  for (const auto& [name, file] : Files(dir_ / "day")) {
    if (name.ends_with(".obs") || name.ends_with(".pf")) {
      ++outputs;
      EXPECT_EQ(file.second, 0644u) << name;
    }
  }
  EXPECT_EQ(outputs, 2 * kJobs);
}

TEST_F(BatchCommand, AJobNamedTwiceIsConvertedOnce) {
  MakeJob("day/SR12-B", kSmallJob);
  MakeJob("day/SR14", kSmallJob);
  // By folder, then by file in another case, and once more by its stem.
  const Outcome o = Run({At("day"), At("day/sr12-b.hvd"), At("day/SR12-B")});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 3u) << o.out;
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [&](const std::string& l) { return l.rfind(At("day/SR12-B") + ":", 0) == 0; }),
      1);
  EXPECT_EQ(lines.back(), "2 converted (0 with warnings), 0 failed");
  EXPECT_FALSE(fs::exists(dir_ / "day/sr12-b.obs"));
}

TEST_F(BatchCommand, AJobWhoseRawFileIsAmbiguousFailsAlone) {
  // Ab.hvd names neither ab.hvd nor AB.hvd: that job fails, the others go on.
  MakeJob("day/SR14", kSmallJob);
  MakeJob("day/ab", kSmallJob);
  fs::rename(dir_ / "day/ab.HVD", dir_ / "day/ab.hvd");
  fs::copy_file(dir_ / "day/ab.hvd", dir_ / "day/AB.hvd");
  const Outcome o = Run({At("day/SR14"), At("day/Ab.hvd")});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(Lines(o.out).back(), "1 converted (0 with warnings), 1 failed") << o.out;
  EXPECT_NE(o.err.find("polnex-convert: " + At("day/Ab") + ": "), std::string::npos) << o.err;
  EXPECT_TRUE(fs::exists(dir_ / "day/SR14.obs"));
  EXPECT_FALSE(fs::exists(dir_ / "day/Ab.obs"));

  // Named by their folder, each is its job's exact name.
  const Outcome both = Run({At("day")});
  EXPECT_EQ(both.exit_code, 0) << both.err;
  EXPECT_EQ(Lines(both.out).back(), "3 converted (0 with warnings), 0 failed") << both.out;
}

TEST_F(BatchCommand, AUsageErrorStartsNoJob) {
  MakeDay("day");
  const std::vector<std::vector<std::string>> cases = {
      {At("day"), "--bogus"},
      {At("day"), At("day/SR14"), "-j", "0"},
      {At("day"), ""},
      {"--now", "2025-02-29 08:00:00", At("day")},
      {At("day"), At("day/SR14.hvd"), "--prefix"},
  };
  for (const auto& args : cases) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exit_code, 2) << args[1];
    EXPECT_EQ(o.out, "") << args[1];
    for (const auto& e : fs::directory_iterator(dir_ / "day")) {
      EXPECT_NE(e.path().extension(), ".obs") << args[1];
      EXPECT_NE(e.path().extension(), ".pf") << args[1];
    }
  }
}

TEST_F(BatchCommand, QuietKeepsTheWarningsForOneJobAndForMany) {
  MakeJob("day/SR14", std::string(kSmallJob) + "hvd-bytes 01 02 03\n");
  MakeJob("day/SR15", kSmallJob);
  const std::string warning = "warning: " + TrailingBytes(3);

  // One job: its warning, nothing else.
  const Outcome one = Run({"-q", At("day/SR14.hvd")});
  EXPECT_EQ(one.exit_code, 0);
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(one.err, "polnex-convert: " + warning + "\n");

  // Several: the same warning under the job's name, the failures and the count.
  const Outcome many = Run({"-q", "-j1", At("day"), At("gone/SR99.hvd")});
  EXPECT_EQ(many.exit_code, 1);
  EXPECT_EQ(many.out, "2 converted (1 with warnings), 1 failed\n");
  const std::vector<std::string> errors = Lines(many.err);
  ASSERT_EQ(errors.size(), 2u) << many.err;
  EXPECT_EQ(errors[0], "polnex-convert: " + At("day/SR14") + ": " + warning);
  EXPECT_EQ(errors[1].rfind("polnex-convert: " + At("gone/SR99") + ": ", 0), 0u) << many.err;
  EXPECT_NE(errors[1].find(At("gone/SR99.HVD")), std::string::npos) << many.err;
  EXPECT_TRUE(fs::exists(dir_ / "day/SR14.obs"));
}

TEST_F(BatchCommand, AFolderWithoutJobsIsSaidAndFailsOnlyWhenNoJobIsFound) {
  MakeJob("day/SR14", kSmallJob);
  fs::create_directories(dir_ / "empty");
  const std::string said =
      "polnex-convert: the folder \"" + At("empty") + "\" holds no job (no .HVD file)\n";
  const Outcome beside = Run({At("empty"), At("day")});
  EXPECT_EQ(beside.exit_code, 0);
  EXPECT_EQ(Lines(beside.out).back(), "1 converted (0 with warnings), 0 failed");
  EXPECT_EQ(beside.err, said);

  const Outcome alone = Run({"-q", At("empty")});
  EXPECT_EQ(alone.exit_code, 1);
  EXPECT_EQ(alone.out, "0 converted (0 with warnings), 1 failed\n");
  EXPECT_EQ(alone.err, said);

  // As find -exec names a day's folders: the parent of folders among them.
  const Outcome found = Run({"-q", dir_.string(), At("day"), At("empty")});
  EXPECT_EQ(found.exit_code, 0) << found.err;
}

TEST_F(BatchCommand, AMissingFolderIsNamed) {
  const Outcome o = Run({At("nonexist") + "/"});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "polnex-convert: Cannot list the folder \"" + At("nonexist") +
                       "/\": the folder does not exist (error 2)\n");
}

TEST_F(BatchCommand, AReportThatCannotBeWrittenIsAFailure) {
  MakeJob("day/SR14", kSmallJob);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const Outcome o = Run({At("day")}, "/dev/full");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find("standard output"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("(error 28)"), std::string::npos) << o.err;
  EXPECT_TRUE(fs::exists(dir_ / "day/SR14.obs"));  // the job itself was converted
}

TEST_F(BatchCommand, DumpListsEachJobAfterAHeadingWithItsName) {
  MakeJob("day/SR12-B", kSmallJob);
  MakeJob("day/SR14", kSmallJob);
  const Outcome o = Run({"--dump", At("day")});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const std::string listing = Run({"--dump", At("day/SR14")}).out;
  EXPECT_EQ(o.out,
            At("day/SR12-B") + ":\r\n" + listing + "\r\n" + At("day/SR14") + ":\r\n" + listing);
  EXPECT_FALSE(fs::exists(dir_ / "day/SR14.obs"));

  const Outcome missing = Run({"--dump", At("gone"), At("day/SR14")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find(At("gone.HVD")), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, At("day/SR14") + ":\r\n" + listing);
}

}  // namespace
