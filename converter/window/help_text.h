#pragma once
// The help page's text: how to install and use the program, how the download through
// the communications program works, the program's history, known issues and wished-for
// enhancements. One list line each, shown exactly as written (blanks included).

#include <array>
#include <string_view>

namespace polnex::shell {

inline constexpr std::size_t kHelpLineCount = 87;

const std::array<std::string_view, kHelpLineCount>& HelpLines();

}  // namespace polnex::shell
