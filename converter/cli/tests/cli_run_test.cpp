// Runs polnex-convert the way a crew or a script does and checks what it leaves:
// exit codes, messages on stderr, and the files beside the job.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "jobtool/job_description.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ConvertCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("cli_run_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Run(const std::vector<std::string>& args) {
    std::string command = Quote(POLNEX_CONVERT);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir_ / "stdout.txt").string()) + " 2>" + Quote((dir_ / "stderr.txt").string());
    const int status = std::system(command.c_str());
    Outcome o;
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = Slurp(dir_ / "stdout.txt");
    o.err = Slurp(dir_ / "stderr.txt");
    fs::remove(dir_ / "stdout.txt");
    fs::remove(dir_ / "stderr.txt");
    return o;
  }

  std::string MakeJob(const std::string& name, const std::string& description) {
    polnex::jobtool::WriteJob(polnex::jobtool::BuildJob(description), (dir_ / name).string());
    return (dir_ / (name + ".hvd")).string();
  }

  // Files other than the job's own inputs and the expected outputs: temporary leftovers.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.find(".tmp") != std::string::npos) names.push_back(n);
    }
    return names;
  }

  fs::path dir_;
};

const char* const kSmallJob = R"(
setup 1 ht 5.25
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000
traverse 3 ht 5.00 hz 123.4530 za 90.0000 sd 123.456
point 1 "CP"
point 2 "CP"
point 3 "EP"
)";

TEST_F(ConvertCommand, ConvertsAJobIntoItsObsFile) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  const Outcome o = Run({"--now", "2004-03-01 14:05:09", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");  // stderr is no terminal here: no progress display
  const std::string obs = Slurp(dir_ / "SR12-A.obs");
  EXPECT_EQ(obs.rfind("H 00 GEOPAK OBS file created from Surveyor Virozarud Binary files\r\n", 0), 0u);
  EXPECT_NE(obs.find("H 99 DATE: 03-01-2004\r\n"), std::string::npos);
  EXPECT_NE(obs.find("H 99 TRANSLATED FROM: SR12-A.HVD\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "SR12-A.TRV"));
  EXPECT_TRUE(fs::exists(dir_ / "SR12-A.pf"));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertCommand, TrvOnRequest) {
  const std::string hvd = MakeJob("SR12-A", kSmallJob);
  const Outcome o = Run({"--trv", "-q", hvd});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(Slurp(dir_ / "SR12-A.TRV").rfind("VE,1.0\r\nTY,1\r\nOP,1,1\r\n", 0), 0u);
}

TEST_F(ConvertCommand, TrailingBytesAreAWarningNotAFailure) {
  const std::string hvd = MakeJob("J", std::string(kSmallJob) + "hvd-bytes 01 02 03\n");
  const Outcome o = Run({hvd});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find("warning: 3 trailing bytes ignored"), std::string::npos) << o.err;
}

TEST_F(ConvertCommand, AMissingRawFileFailsAndNamesItsPath) {
  std::ofstream(dir_ / "GONE.obs", std::ios::binary) << "earlier output\r\n";
  const Outcome o = Run({"--trv", (dir_ / "GONE.hvd").string()});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_NE(o.err.find((dir_ / "GONE.HVD").string()), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("error 2"), std::string::npos) << o.err;
  // Nothing written, nothing emptied.
  EXPECT_EQ(Slurp(dir_ / "GONE.obs"), "earlier output\r\n");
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
  EXPECT_NE(o.out.find("123 45 30.0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("123.456"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "J.obs"));
}

TEST_F(ConvertCommand, UsageHelpAndVersion) {
  const Outcome none = Run({});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("--help"), std::string::npos);
  EXPECT_EQ(Run({"--frobnicate", "x"}).exit_code, 2);
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: polnex-convert"), std::string::npos);
  EXPECT_EQ(Run({"--version"}).out, "polnex-convert 4.2.6\n");
}

}  // namespace
