/*
 * Strips blanks from a text's ends or a given piece from all of it, leaving the input unchanged.
 */
#include "formats/text_edit.h"

namespace polnex {

// The result points into the caller's characters and must not outlive them. A text of blanks alone
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  return text.substr(first, end - first);
}

std::string RemoveAll(std::string_view text, std::string_view what) {
  // An empty piece would be found at every position without moving from forward, so the loop below
  // would never end.
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
    out.append(text.substr(from, at - from));
    from = at + what.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace polnex
