#pragma once
// Written text as the tests compare it: split into lines at CR LF, and expected lines
// with their blanks shown as "Â·".

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace polnex::testing {

// Splits written text at CR LF; every line of the files must end with CR LF, so a
// missing line end shows up as a last line that is not empty.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  if (from != text.size()) lines.push_back(text.substr(from) + "<no line end>");
  return lines;
}

// "·" stands for a blank in expected lines, so their columns can be counted.
inline std::string Blanks(std::string_view dotted) {
  std::string out;
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    if (dotted.compare(i, 2, "\xC2\xB7") == 0) {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(dotted[i]);
    }
  }
  return out;
}

inline std::vector<std::string> Blanks(std::initializer_list<std::string_view> dotted) {
  std::vector<std::string> out;
  for (std::string_view line : dotted) out.push_back(Blanks(line));
  return out;
}

}  // namespace polnex::testing
