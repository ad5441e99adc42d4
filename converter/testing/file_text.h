#pragma once
// Whole files as the tests read and write them: every byte as it is, no line-end
// translation.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace polnex::testing {

// The file's bytes; empty when there is no such file, so that an output that was not
// written compares as no text.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with `bytes`. A fixture that cannot be written stops the test
// here rather than as a puzzling failure further on.
inline void WriteText(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write the test file " + path.string());
}

}  // namespace polnex::testing
