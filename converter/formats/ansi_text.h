#pragma once
// Texts for the output files, which are single-byte text in the Windows ANSI code page
// (Windows-1252). A text that comes from the system as UTF-8 (a file name on Linux, a
// text typed into the window there) is converted before it goes into an output.

#include <cstddef>
#include <string>
#include <string_view>

namespace polnex {

// The UTF-8 text in Windows-1252. A character the code page lacks becomes "?" and sets
// *lossy (when given) to true; *lossy is left alone otherwise. A byte that does not
// start a valid UTF-8 sequence is taken to be a Windows-1252 byte already and passes
// unchanged, so a text converted twice stays as it was.
std::string ToWindows1252(std::string_view utf8, bool* lossy = nullptr);

// The length of the valid UTF-8 sequence at the start of `s` (not empty) and its
// character; 0 when the bytes there are not one (an ASCII byte, a stray continuation
// byte, a cut or overlong sequence, a surrogate, a value past U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, char32_t& c);

// `c` appended to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The character a Windows-1252 byte stands for; the five bytes the code page leaves
// unassigned stand for the character of their own number.
char32_t CharacterOfWindows1252(unsigned char byte);

}  // namespace polnex
