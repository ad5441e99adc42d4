#pragma once
// The column writer: every text line of the OBS, TRV, point-feature and settings
// files is built from its items, so the fixed columns of those formats hold the same
// way everywhere (a column stop that is already passed continues on a new line).
//
//   w.Text("S 00 ").Text(prefix).Text(point).Tab(32).Text("P +1 ").Text(desc).End();
//
// The current column is 1-based and counts bytes: the files are single-byte text.

#include <string>
#include <string_view>

#include "engine/output_sink.h"

namespace polnex {

class ColumnWriter {
 public:
  explicit ColumnWriter(OutputSink& sink);
  ~ColumnWriter();  // flushes
  ColumnWriter(const ColumnWriter&) = delete;
  ColumnWriter& operator=(const ColumnWriter&) = delete;

  // The characters as they are; nothing trimmed or padded.
  ColumnWriter& Text(std::string_view text);
  // The Str form of the number followed by one blank.
  ColumnWriter& Number(double value);
  // Blanks up to column n; past n: a line end and n - 1 blanks, so the next item
  // starts in column n of the new line.
  ColumnWriter& Tab(int n);
  // k blanks (none for k <= 0).
  ColumnWriter& Spc(int k);
  // Blanks up to the next print zone (zones are 14 wide and start at 1, 15, 29, ...).
  ColumnWriter& Zone();
  // CR LF; the column returns to 1.
  ColumnWriter& End();

  int Column() const { return column_; }

  // Hands the buffered bytes to the sink (also done when the buffer fills).
  void Flush();

 private:
  void Put(std::string_view bytes);
  void PutBlanks(int count);

  OutputSink& sink_;
  std::string buffer_;
  int column_ = 1;
};

}  // namespace polnex
