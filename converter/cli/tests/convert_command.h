#pragma once
// Runs polnex-convert the way a crew or a script does, in a scratch folder of the test's
// own, and reads back what it leaves: exit code, standard output and error, files.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jobtool/job_description.h"
#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex::cli_test {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ConvertCommand : public ::testing::Test {
 protected:
  // `stdout_to`: where standard output goes instead of being captured.
  Outcome Run(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    const fs::path out_file = dir_ / "stdout.txt", err_file = dir_ / "stderr.txt";
    std::string command = Quote(POLNEX_CONVERT);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote(stdout_to.empty() ? out_file.string() : stdout_to) + " 2>" +
               Quote(err_file.string());
    const int status = std::system(command.c_str());
    Outcome o;
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadText(out_file);
    o.err = ReadText(err_file);
    fs::remove(out_file);
    fs::remove(err_file);
    return o;
  }

  // Writes the job `name` (a path under the scratch folder, without extension) from a
  // job description; returns the path of its raw file.
  std::string MakeJob(const std::string& name, const std::string& description) {
    fs::create_directories((dir_ / name).parent_path());
    polnex::jobtool::WriteJob(polnex::jobtool::BuildJob(description), (dir_ / name).string());
    return (dir_ / (name + ".hvd")).string();
  }

  // Names of temporary files left beside the job's files in `dir` (the scratch folder
  // when empty).
  std::vector<std::string> Leftovers(const fs::path& dir = {}) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.empty() ? dir_ : dir)) {
      const std::string n = e.path().filename().string();
      if (n.find(".tmp") != std::string::npos) names.push_back(n);
    }
    return names;
  }

  const testing::ScratchDir scratch_{"cli_run"};
  const fs::path& dir_ = scratch_.Path();
};

inline const char* const kSmallJob = R"(
setup 1 ht 5.25
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000
traverse 3 ht 5.00 hz 123.4530 za 90.0000 sd 123.456
point 1 "CP"
point 2 "CP"
point 3 "EP"
)";

}  // namespace polnex::cli_test
