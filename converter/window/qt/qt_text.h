#pragma once
// Texts between the window's logic and Qt. Two kinds of text cross here:
// - output texts (the field codes, the prefix and run suffix, the point features):
//   single-byte Windows-1252, as the job's files and the outputs hold them; what the
//   user types is converted to it, a letter the code page lacks becoming "?";
// - system texts (paths, messages): the system's own encoding, UTF-8 on Linux; a
//   message may quote bytes of a job's file, which show as Windows-1252.

#include <QString>
#include <string>
#include <string_view>

namespace polnex::shell {

QString FromWindows1252(std::string_view text);
std::string ToWindows1252(const QString& text);

QString FromSystemText(std::string_view text);
std::string ToSystemText(const QString& text);

}  // namespace polnex::shell
