#pragma once
// A job's binary files (.HVD, .CTX, .RTX) made from a readable description, so that a
// test fixture reads like the survey it describes. One statement a line; "#" starts a
// comment (outside texts); numbers are decimal; texts are in double quotes with
// \" \\ \n \r \t \0 and \xHH escapes; the other bytes of a text are taken as they are.
//
// Raw observation file (.HVD), one 18-byte record per statement, in order:
//   setup POINT ht H                                  type 1
//   backsight-dir POINT ht H hz ANGLE za ANGLE        type 2 (direction only)
//   backsight POINT ht H hz ANGLE za ANGLE sd D       type 3 (with distance)
//   traverse POINT ht H hz ANGLE za ANGLE sd D        type 4
//   sideshot POINT ht H hz ANGLE za ANGLE sd D        type 5
//   note-marker                                       type 6
//   distance-unit | angle-unit | azimuth-system | angle-direction | vertical-system
//                                                     types 9 to 13
//   deleted                                           type 252
//   record TYPE [byte2 B] [point P] [height RAW] [hz RAW] [za RAW] [sd RAW]
//                                                     any record, fields as stored
//   hvd-bytes HEX...                                  raw bytes appended as they are
// The named fields of a statement (ht, hz, za, sd) may come in any order, each at most
// once; omitted fields are 0. ANGLE is packed degrees.minutes-seconds as a surveyor
// writes it: 123.4530 is 123 degrees 45 minutes 30 seconds (stored as 12345300; the
// fifth decimal is tenths of a second). H is in distance units (stored x 100), D in
// distance units (stored x 10000). The decimal text is scaled exactly, digit by digit;
// digits beyond the stored precision round to the nearest (half up). Minutes and
// seconds are not checked against 60, so odd stored values can be described too.
//
// Point-name file (.CTX): a 180-byte header of NULs, then one entry a statement:
//   point POINT "TEXT" [lines L]     L 30-byte lines (default: as few as hold TEXT);
//                                    the text is NUL-padded to 25 + 30 (L - 1) bytes;
//                                    with lines 0 the entry is one line whose text
//                                    (at most 25 bytes) the reader skips
//   ctx-bytes HEX...                 raw bytes appended as they are
//
// Notes file (.RTX): a 90-byte header of NULs, then one note a statement:
//   note "TEXT"                      first piece 25 characters, then 30 each; N = pieces + 1
//                                    (an empty text is a one-block note, N = 1)
//   note-pieces "P1" "P2" ...        the pieces as given (first padded to 25, others to 30)
// A note takes N blocks of 30 bytes: the first holds N, four NULs and the first piece,
// the following N - 2 the further pieces, and the last one is NULs. Pieces are padded
// with blanks, as typed notes are.
//   rtx-bytes HEX...                 raw bytes appended as they are
//
// HEX is bytes in hexadecimal, one or more to a word: "01 00 E9 03" or "0100E903".
// Any *-bytes statement makes its file, even with no bytes (an empty .HVD, a .CTX or
// .RTX of header only).
//   truncate hvd|ctx|rtx N           cuts that file to its first N bytes (headers
//                                    included), e.g. to end it inside an entry
//
// A file that no statement touches is not made (its member stays empty and
// `has_*` false), so a fixture can leave out the point-name or notes file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace polnex::jobtool {

struct JobFiles {
  std::vector<std::uint8_t> hvd, ctx, rtx;
  bool has_hvd = false, has_ctx = false, has_rtx = false;
};

// Throws std::invalid_argument naming the line ("line 3: unknown statement 'foo'").
JobFiles BuildJob(std::string_view description);

// Writes STEM.HVD, STEM.CTX and STEM.RTX (those the description made).
// Throws std::runtime_error naming the file when one cannot be written.
void WriteJob(const JobFiles& files, const std::string& stem);

}  // namespace polnex::jobtool
