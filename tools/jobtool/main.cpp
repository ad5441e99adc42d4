// polnex-makejob DESCRIPTION.txt STEM: writes a job's binary files STEM.HVD, STEM.CTX
// and STEM.RTX (those the description makes) from a readable description of its
// records, point names and notes. Exit 0 when written, 1 on an error in the
// description or a file that cannot be read or written, 2 on a usage error.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "jobtool/job_description.h"

namespace {

constexpr const char* kUsage =
    "usage: polnex-makejob DESCRIPTION.txt STEM\n"
    "  writes STEM.HVD, STEM.CTX and STEM.RTX from the job description\n"
    "  (the statements are listed in tools/jobtool/job_description.h)\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string description_path = argv[1];
  const std::string stem = argv[2];

  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(description_path, ec))
    in.open(description_path, std::ios::binary);
  std::string text;
  if (in.is_open())
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    std::cerr << "polnex-makejob: cannot read \"" << description_path << "\"\n";
    return 1;
  }
  try {
    const polnex::jobtool::JobFiles files = polnex::jobtool::BuildJob(text);
    polnex::jobtool::WriteJob(files, stem);
  } catch (const std::invalid_argument& error) {
    std::cerr << "polnex-makejob: " << description_path << ": " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "polnex-makejob: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
