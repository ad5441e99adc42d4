#pragma once
// Expected fixed-column lines written as "this text from column n": the columns of
// the office formats stay readable in the tests instead of runs of counted blanks.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "formats/column_writer.h"

namespace polnex::testing {

// Each text starts at its column (1-based); the gaps are blanks. A column already
// passed is a mistake in the test itself and shows up as "<overlap>".
inline std::string Cols(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() > at) return line + "<overlap at column " + std::to_string(column) + ">";
    line.resize(at, ' ');
    line.append(text);
  }
  return line;
}

// The bytes one record writer puts out, line ends included.
inline std::string Written(const std::function<void(ColumnWriter&)>& record) {
  StringSink sink;
  {
    ColumnWriter w(sink);
    record(w);
  }
  return sink.Text();
}

}  // namespace polnex::testing
