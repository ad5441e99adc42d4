#pragma once
// The settings file "polnex.ini" in the installation directory: three lines, the
// project directory of the last raw file chosen, the communications program's
// directory, and the name of that program's own settings file there.

#include <array>
#include <string>

namespace polnex::shell {

inline constexpr const char* kSettingsFileName = "polnex.ini";

struct Settings {
  std::array<std::string, 3> lines;
  int lines_read = 3;  // how many of the three the file held; the rest stay empty
};

// Each line is taken whole (so a directory with a comma survives); one pair of
// double quotes around a whole line is dropped. Lines end in CR LF or LF.
// Throws FileError when the file cannot be read.
Settings ReadSettingsFile(const std::string& path);

// Writes the three lines with CR LF, replacing the file only once all of it is
// written: a failure leaves the old file as it was. Throws FileError.
void WriteSettingsFile(const std::string& path, const std::array<std::string, 3>& lines);

}  // namespace polnex::shell
