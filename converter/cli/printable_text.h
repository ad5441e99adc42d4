#pragma once
// Texts shown on a terminal: a job's name or a message may hold any byte the file
// system allows, and a line break or an escape in one would split the report's lines
// or reach the terminal as a command. Each control character is shown as an escape
// instead: "\n", "\r", "\t", else "\x1b" and the like (on Linux also the UTF-8 forms
// of the 8-bit controls U+0080 to U+009F, which terminals take as commands too).

#include <string>
#include <string_view>

namespace polnex::cli {

std::string Printable(std::string_view text);
// The same added to the end of `out`.
void AppendPrintable(std::string& out, std::string_view text);
// Whether Printable would show the text as it is.
bool IsPrintable(std::string_view text);

}  // namespace polnex::cli
