#pragma once
// One line at the foot of a terminal, redrawn in place: the progress of a run, the
// count of jobs done. What a terminal can take decides how: a terminal that knows the
// escape that erases the rest of a line gets it; a dumb one (TERM=dumb, no TERM) gets
// no line at all, since it would show every redraw; a Windows console, which shows
// escapes as text unless told otherwise, gets a carriage return and blanks.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace polnex::cli {

enum class Redraw {
  kNone,   // not a terminal, or one that cannot redraw a line
  kBlank,  // carriage return, and blanks over what is left of the line before
  kErase,  // carriage return, and the escape that erases the rest of the line
};

// How `stream` can redraw a line; `term` is the value of TERM, or null when unset.
Redraw RedrawFor(std::FILE* stream, const char* term);
// The decision itself, for a stream that is a terminal or not.
Redraw RedrawForTerminal(bool is_terminal, const char* term);

class StatusLine {
 public:
  StatusLine(std::FILE* out, Redraw redraw) : out_(out), redraw_(redraw) {}
  bool Shown() const { return redraw_ != Redraw::kNone; }
  // The line now reads `text`. Nothing is written when no line is shown.
  void Draw(std::string_view text);
  // The line emptied, the cursor at its start, for other lines to be written.
  void Clear();
  // The line kept as it reads, and the cursor on the next line.
  void Keep();

 private:
  std::FILE* out_;
  Redraw redraw_;
  bool drawn_ = false;     // the line shows something
  std::size_t width_ = 0;  // the widest text it has shown since it was last emptied
};

}  // namespace polnex::cli
