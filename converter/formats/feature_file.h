#pragma once
// The point-feature file (.pf): the program's own list of point features, one entry a
// line, in the order that the taped pass and the chains rely on. Each line holds the
// point number, the description (the field code with its chain, curve and tape
// markers) and a comment, separated by commas:
//
//    1001 ,EP,          built from the point-name file: number, blank, and a comma
//    1001 ,TREE,OAK     and a blank after it when there is no comment
//   1001,EP,OAK         saved by the feature editor: the cells as they are
//
// Reading, line by line (CR LF or LF): an empty line is skipped; every other line is
// one entry, and a line with fewer fields leaves the missing ones empty. A field
// starts after its leading blanks; a field that begins with a double quote ends at
// the next double quote (the quotes are not part of it, and anything up to the next
// comma is dropped), any other field ends at the next comma or the end of the line.
// The third field is read in two ways: the conversion takes an unquoted comment to
// the end of the line, commas included, and the editor takes everything after the
// second field's comma exactly as it stands. Bytes pass through unchanged.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/column_writer.h"

namespace polnex {

struct FeatureLine {
  std::string point_text;   // field 1 as read (the editor's point column)
  std::int64_t point = 0;   // the leading digits of point_text; 0 when there are none
  std::string description;  // field 2
  std::string comment;      // the comment as the conversion reads it
  std::string rest;         // everything after the comma that ends field 2 (the editor's
                            // comment column), exactly as it stands
};

// The same fields as pieces of the line, without a copy: what the conversion's
// feature load keeps of each entry.
struct FeatureFields {
  std::string_view point_text;
  std::int64_t point = 0;
  std::string_view description;
  std::string_view comment;
  std::string_view rest;
};

// One line of the file, without its line end.
FeatureFields ParseFeatureFields(std::string_view line);
FeatureLine ParseFeatureLine(std::string_view line);

// Every entry of a whole file's text, in order.
std::vector<FeatureLine> ParseFeatureText(std::string_view text);

// Calls `line(text)` for every line of a whole file's text that holds an entry, in
// order, without its line end: the lines ParseFeatureText parses.
template <typename LineFn>
void ForEachFeatureLine(std::string_view text, LineFn&& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view one = text.substr(start, end - start);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    if (!one.empty()) line(one);
    start = next;
  }
}

// One row of the feature editor: the point, description and comment cells as shown.
using FeatureRow = std::array<std::string, 3>;

// The entries of a whole file's text as the feature editor shows them: the point field
// as text, the description, and the rest of the line exactly as it stands.
std::vector<FeatureRow> FeatureRowsOf(std::string_view text);

// The rows, one line each: the cells joined by commas, CR LF. A description that
// contains a comma is written inside double quotes, so that it reads back whole
// instead of giving its tail to the comment.
void WriteFeatureRows(ColumnWriter& out, const std::vector<FeatureRow>& rows);

// One line of a point-feature file built from the point-name file: the point number
// in its Str form and a blank, a comma, the description, and then a comma and the
// comment, or ", " when the point name held no comment.
void WriteBuiltFeatureLine(ColumnWriter& out, std::int64_t point, std::string_view description,
                           std::string_view comment, bool has_comment);

}  // namespace polnex
