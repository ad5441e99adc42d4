#pragma once
// Where a whole written file first differs from the expected one, so that a failed
// comparison of two files reads like a diff.

#include <cstddef>
#include <string>

namespace polnex::testing {

// The number of the first line that differs and that line both ways, lines ending
// with CR LF.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] != actual[i]) break;
    if (expected[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  const auto line_at = [start](const std::string& text) {
    const std::size_t end = text.find("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  return "line " + std::to_string(line) + "\n  expected: [" + line_at(expected) + "]\n" +
         "  actual:   [" + line_at(actual) + "]";
}

}  // namespace polnex::testing
