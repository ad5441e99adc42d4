#pragma once
// The data collector's point-name file (.CTX): the description typed for each point.
//
// A 180-byte header, then the entries one after the other. An entry takes L lines of
// 30 bytes: byte 1 is L, bytes 2 and 3 are not used, bytes 4 and 5 are the point
// number (low byte, then high byte), and the rest is the text: 25 bytes in the first
// line and 30 in each further one, padded with NULs. An L of 0 still takes one line
// and has no text.
//
// A text may hold two features of one point, separated by "~": the second is numbered
// point + 100000. It may also carry a comment after the comment delimiter (default
// ","), as in TREE,OAK.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace polnex {

struct PointName {
  std::int64_t point = 0;   // 0 to 65535; a second feature is point + 100000
  std::string description;  // NULs dropped; blanks at both ends trimmed before the "~" split
};

struct PointNameFile {
  std::vector<PointName> entries;  // in file order, a second feature right after its first
  bool cut_short = false;          // the last entry runs past the end of the file
};

// Reads every entry; an entry that runs past the end of the file takes the bytes
// that are there. Tells `progress` the position reached (0 to 100) at every entry.
PointNameFile ReadPointNames(std::span<const std::uint8_t> ctx,
                             const std::function<void(float)>& progress = {});

// The same entries handed to `name` one at a time, in file order, without keeping
// them: a point name (its text reused from one entry to the next) only lives during
// its call. Returns whether the last entry runs past the end of the file.
bool ForEachPointName(std::span<const std::uint8_t> ctx, const std::function<void(float)>& progress,
                      const std::function<void(PointName&)>& name);

struct DescriptionParts {
  std::string description;
  std::string comment;
  bool has_comment = false;  // the delimiter was found
};

// Splits a point-name text at the first occurrence of the comment delimiter; the
// comment starts after the whole delimiter. An empty delimiter never splits.
DescriptionParts SplitComment(std::string_view text, std::string_view delimiter);

}  // namespace polnex
