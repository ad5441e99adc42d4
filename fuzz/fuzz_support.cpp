/*
 * Stops a fuzz target at its first broken invariant, gives it a scratch folder for real files, and
 * cuts one input into several parts. ScratchDir makes the folder on its first call and keeps it in
 * a static object, which deletes it at normal exit. Require ends in abort, which runs no
 * destructors, so a failed run leaves its folder and files behind.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace polnex::fuzz {

namespace fs = std::filesystem;

void Require(bool holds, std::string_view what) {
  if (holds) return;
  // Both streams: a target that closes its stderr (the terminal module's bell goes
  // there) still shows why it stopped.
  std::fprintf(stdout, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stdout);
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

namespace {

// An explicit POLNEX_FUZZ_TMPDIR wins, then /dev/shm if it is a writable folder, then the system's
// temporary folder.
std::string MakeScratchDir() {
  std::error_code ec;
  std::string base;
  if (const char* tmp = std::getenv("POLNEX_FUZZ_TMPDIR")) {
    base = tmp;
  } else if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
    base = "/dev/shm";
  } else {
    base = fs::temp_directory_path(ec).string();
  }
  std::string pattern = base + "/polnex-fuzz-XXXXXX";
  // mkdtemp overwrites the six X's in place, so `pattern` itself becomes the folder's real name.
  Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
  return pattern;
}

struct Scratch {
  std::string dir = MakeScratchDir();
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.dir;
}

// Only the entries go; the folder stays, so the path ScratchDir handed out remains usable.
void CleanScratchDir() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ScratchDir(), ec))
    fs::remove_all(entry.path(), ec);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "a scratch file can be written");
}

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DirNames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, and callers compare the result with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

void CheckedProgress::SetLabel(std::string_view label) {
  Require(!label.empty(), "a phase label is not empty");
}

void CheckedProgress::SetPercent(float percent) {
  Require(std::isfinite(percent) && percent >= 0 && percent <= 100,
          "progress stays within 0 to 100");
}

// The parts are views into `data`, which must outlive them. With count 2, "a\n--\nb\n--\nc" gives
// "a" and "b\n--\nc"; with count 3, "a" gives "a" and two empty parts.
std::vector<std::string_view> SplitParts(std::string_view data, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = data.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(data.substr(0, at));
    data.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(data);
  parts.resize(count);
  return parts;
}

}  // namespace polnex::fuzz
