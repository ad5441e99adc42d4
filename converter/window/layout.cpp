/*
 * Works out window geometry in two stages: the texts' measured pixels and the control table's
 * twips give one scale, and WindowLayout then turns each place into a pixel rectangle.
 * ScaleForTexts and Place both start from LaidOutTwips, so a control is measured against the same
 * box it is later given. The remaining functions are independent helpers for shortening paths,
 * sharing out grid columns and moving a dialog off a row. Nothing here keeps state except the
 * scale in WindowLayout.
 */
#include "window/layout.h"

#include <algorithm>
#include <cmath>

#include "window/help_text.h"

namespace polnex::shell {

namespace {

// The highest top of a page frame: the tab strip's row of tabs lies above it.
int FirstPageTop() {
  int top = Entry(ControlId::TabStrip1).place.height;
  for (const ControlEntry& control : Form1Controls()) {
    if (control.kind == ControlKind::Frame && control.container == ControlId::Form1)
      top = std::min(top, control.place.top);
  }
  return top;
}

// The part of a larger window's extra room that an edge moves by.
int Share(double fraction, int extra) {
  // Rounds down, so half of 5 extra pixels is 2. Edges with the same fraction move by the same
  // amount, and controls that met stay joined.
  return static_cast<int>(std::floor(fraction * static_cast<double>(extra)));
}

}  // namespace

std::vector<std::string_view> TextsToFit(ControlId id) {
  if (id == ControlId::Plabel) return {kPhaseTexts.begin(), kPhaseTexts.end()};
  if (id == ControlId::HelpText1) return {HelpLines().begin(), HelpLines().end()};
  return {Entry(id).text};
}

Twips LaidOutTwips(ControlId id) {
  const ControlEntry& control = Entry(id);
  Twips t = control.place;
  // Form1 as `across` means none. Only the left edge and width are taken, from the other control's
  // table entry as it stands; top and height stay the control's own.
  if (control.across != ControlId::Form1) {
    const Twips under = Entry(control.across).place;
    t.left = under.left;
    t.width = under.width;
  }
  if (control.kind == ControlKind::Label) {
    for (const ControlEntry& box : Form1Controls()) {
      // With several boxes on the label's line, the lowest height wins.
      if ((box.kind == ControlKind::TextBox || box.kind == ControlKind::ComboBox) &&
          box.container == control.container && box.place.top == t.top &&
          box.place.height < t.height) {
        t.height = box.place.height;
      }
    }
  }
  return t;
}

double ScaleForTexts(const TextNeeds& needs, double floor) {
  double scale = floor;
  auto need = [&scale](int pixels, int twips) {
    // The neediest control sets the scale for all: 100 pixels in 1500 twips ask for 101 / 1500,
    // about 0.0673. The spare pixel absorbs what Place may lose by rounding edges. A zero need or
    // size is skipped, which also avoids dividing by zero.
    if (pixels > 0 && twips > 0) scale = std::max(scale, (pixels + 1.0) / twips);
  };
  for (const ControlEntry& control : Form1Controls()) {
    const PixelSize wanted = needs[static_cast<std::size_t>(control.id)];
    const Twips t = LaidOutTwips(control.id);
    need(wanted.width, t.width);
    if (control.kind == ControlKind::TabStrip) {
      need(wanted.height, FirstPageTop() - t.top);
    } else {
      need(wanted.height, t.height);
    }
  }
  return scale;
}

std::string ElidedPath(std::string_view lead, std::string_view path,
                       const std::function<bool(std::string_view)>& fits) {
  std::string text = std::string(lead) + std::string(path);
  if (fits(text)) return text;
  // A byte that continues a UTF-8 character is never the first one kept.
  auto continues = [&path](std::size_t at) {
    return at < path.size() && (static_cast<unsigned char>(path[at]) & 0xC0) == 0x80;
  };
  // Takes one more byte from the middle each round, so the first fit keeps the most. For
  // "abcdefghij" a cut of 3 leaves "abc...ghij"; the odd byte goes to the tail. Inside a
  // character, the head steps back and the tail forward, so the text only gets shorter.
  for (std::size_t cut = 1; cut <= path.size(); ++cut) {
    std::size_t head = (path.size() - cut) / 2;
    std::size_t tail = path.size() - cut - head;
    while (head > 0 && continues(head)) --head;
    std::size_t tail_start = path.size() - tail;
    while (continues(tail_start)) ++tail_start;
    text = std::string(lead) + std::string(path.substr(0, head)) + "..." +
           std::string(path.substr(tail_start));
    if (fits(text)) return text;
  }
  // Returned even if it does not fit, since the lead is never shortened.
  return std::string(lead) + "...";
}

std::vector<int> ColumnWidths(const std::vector<int>& needed, int available) {
  std::vector<int> widths = needed;
  int total = 0;
  for (const int width : needed) total += width;
  // Too little room leaves the needs unchanged; a total of zero would divide by zero below.
  if (total <= 0 || available <= total) return widths;
  int given = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Needs of 50, 100 and 50 in 301 pixels share 101 extra as 25, 50 and 25; the last column then
    // gets the odd pixel and ends at 76. The product is taken in long long so that it cannot
    // overflow an int.
    widths[i] =
        needed[i] + static_cast<int>(static_cast<long long>(available - total) * needed[i] / total);
    given += widths[i];
  }
  // What the rounding left goes to the last column, so the columns fill the grid.
  if (!widths.empty()) widths.back() += available - given;
  return widths;
}

PixelRect ClearOfRow(PixelRect dialog, PixelRect row, PixelRect screen) {
  // Edges that merely touch do not count as covering.
  const bool covers = dialog.top < row.Bottom() && row.top < dialog.Bottom() &&
                      dialog.left < row.Right() && row.left < dialog.Right();
  if (!covers) return dialog;
  constexpr int kGap = 8;
  PixelRect moved = dialog;
  moved.top = row.Bottom() + kGap;
  // For a row at 500 to 520 and a dialog 200 high, the top is 528 if the screen reaches 728,
  // otherwise 292. The screen's top edge limits the move upwards.
  if (moved.Bottom() > screen.Bottom()) moved.top = row.top - kGap - dialog.height;
  moved.top = std::max(moved.top, screen.top);
  return moved;
}

int WindowLayout::Pixels(int twips) const {
  return static_cast<int>(std::lround(twips * pixels_per_twip_));
}

PixelSize WindowLayout::Drawn() const {
  const Twips window = Entry(ControlId::Form1).place;
  return {Pixels(window.width), Pixels(window.height)};
}

PixelRect WindowLayout::Place(ControlId id, PixelSize client) const {
  const Twips t = LaidOutTwips(id);
  // The edges are rounded, not the sizes, so that controls that meet in twips meet
  // in pixels too.
  int left = Pixels(t.left), top = Pixels(t.top);
  int right = Pixels(t.left + t.width), bottom = Pixels(t.top + t.height);
  if (id == ControlId::Form1)
    return {0, 0, std::max(client.width, right), std::max(client.height, bottom)};

  const PixelSize drawn = Drawn();
  // A client area below the drawn size counts as no extra room, so controls keep their drawn
  // rectangles.
  const int extra_width = std::max(client.width - drawn.width, 0);
  const int extra_height = std::max(client.height - drawn.height, 0);
  const Follow& follow = Entry(id).follow;
  // With 100 extra pixels, fractions 0 and 1 for left and right widen a control by 100, while 0.5
  // and 0.5 shift it by 50 at the same width.
  left += Share(follow.left, extra_width);
  right += Share(follow.right, extra_width);
  top += Share(follow.top, extra_height);
  bottom += Share(follow.bottom, extra_height);
  return {left, top, right - left, bottom - top};
}

}  // namespace polnex::shell
