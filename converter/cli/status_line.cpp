/*
 * Redraws one line in place on a terminal. Draw records in drawn_ and width_ what is on screen;
 * Clear and Keep use these to end the line and then reset them, so a second call writes nothing.
 */
#include "cli/status_line.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace polnex::cli {

Redraw RedrawForTerminal(bool is_terminal, const char* term) {
  if (!is_terminal) return Redraw::kNone;
#ifdef _WIN32
  (void)term;
  return Redraw::kBlank;
#else
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return Redraw::kNone;
  return Redraw::kErase;
#endif
}

Redraw RedrawFor(std::FILE* stream, const char* term) {
  return RedrawForTerminal(isatty(fileno(stream)) != 0, term);
}

void StatusLine::Draw(std::string_view text) {
  if (redraw_ == Redraw::kNone) return;
  std::string line = "\r";
  line.append(text);
  if (redraw_ == Redraw::kErase) {
    line += "\x1b[K";
  } else if (text.size() < width_) {
    // Blanks cover the tail of a longer text: after 16 columns, a text of 13 gets 3 blanks.
    line.append(width_ - text.size(), ' ');
  }
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
  // The widest text is kept, not the latest, so Clear blanks every column used.
  width_ = std::max(width_, text.size());
  drawn_ = true;
}

void StatusLine::Clear() {
  if (!drawn_) return;
  if (redraw_ == Redraw::kErase) {
    std::fputs("\r\x1b[K", out_);
  } else {
    std::fputc('\r', out_);
    for (std::size_t i = 0; i < width_; ++i) std::fputc(' ', out_);
    std::fputc('\r', out_);
  }
  width_ = 0;
  drawn_ = false;
}

void StatusLine::Keep() {
  if (!drawn_) return;
  std::fputc('\n', out_);
  width_ = 0;
  drawn_ = false;
}

}  // namespace polnex::cli
