// The window's layout rules: measured texts to a scale, the control table's twips to
// rectangles, and a larger window's room shared out by the follows.
#include "window/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "window/help_text.h"

namespace polnex::shell {
namespace {

// Scales in these tests are pixels per twip, so a larger scale means a larger window.
constexpr double k96Dpi = 1.0 / 15.0;  // 96 pixels an inch: 15 twips a pixel

// Controls left out of the list keep a zero size, which stands for a text not measured. The table
// is indexed by the control's enum value.
TextNeeds Needing(std::initializer_list<std::pair<ControlId, PixelSize>> needs) {
  TextNeeds table{};
  for (const auto& [id, size] : needs) table[static_cast<std::size_t>(id)] = size;
  return table;
}

TEST(LayoutRules, PlaceInTwipsAfterTheRulesOnAcrossAndTheBoxLine) {
  struct Case {
    ControlId id;
    Twips expected;
    const char* why;
  };
  // Rectangles read left, top, width, height. The phase label's 4455 twips are the bar's width,
  // and they return below as the divisor for its text and as 297 pixels.
  const Case cases[] = {
      {ControlId::Plabel, {120, 2640, 4455, 195}, "the phase label spans the progress bar"},
      {ControlId::Label5, {2400, 2040, 1575, 285}, "a tall label takes its box's height"},
      {ControlId::Label1, {120, 1680, 1815, 255}, "a label lower than its box keeps its own"},
      {ControlId::GetFile, {120, 240, 975, 615}, "a button keeps its twips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(LaidOutTwips(c.id), c.expected);
  }
}

TEST(LayoutRules, ScaleIsTheSmallestAtWhichEveryMeasuredTextFits) {
  struct Case {
    TextNeeds needs;
    double floor;
    double expected;
    const char* why;
  };
  // Each expected scale is the measured pixels plus one, divided by the twips available. GetFile
  // is 975 by 615 twips: a 40 by 20 text needs 41/975 = 0.042 and 21/615 = 0.034, both under the
  // floor of 0.067, while a width of 130 needs 131/975 = 0.134 and raises the scale.
  const Case cases[] = {
      {Needing({}), k96Dpi, k96Dpi, "nothing measured: the display's scale"},
      {Needing({{ControlId::GetFile, {40, 20}}}), k96Dpi, k96Dpi,
       "texts that fit at the display's scale leave it"},
      {Needing({{ControlId::GetFile, {40, 20}}}), 0.1, 0.1, "the floor is never gone below"},
      {Needing({{ControlId::GetFile, {130, 20}}}), k96Dpi, 131.0 / 975,
       "a caption wider than its button, with a pixel to spare"},
      {Needing({{ControlId::Convert, {60, 60}}}), k96Dpi, 61.0 / 615, "a caption too high"},
      {Needing({{ControlId::Plabel, {400, 10}}}), k96Dpi, 401.0 / 4455,
       "the longest phase text against the bar's width, not the label's own"},
      {Needing({{ControlId::Label5, {20, 30}}}), k96Dpi, 31.0 / 285,
       "a label on its box's line against the box's height"},
      {Needing({{ControlId::TabStrip1, {200, 50}}}), k96Dpi, 51.0 / 360,
       "the row of tabs above the highest page (the help page's frame at 480)"},
      {Needing({{ControlId::GetFile, {130, 20}}, {ControlId::Plabel, {400, 10}}}), k96Dpi,
       131.0 / 975, "the largest need wins"},
      {Needing({{ControlId::ProgressBar, {0, 0}}, {ControlId::Frame4, {0, 5000}}}), k96Dpi,
       5001.0 / 4455, "a frame's need counts like any other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_DOUBLE_EQ(ScaleForTexts(c.needs, c.floor), c.expected);
  }
}

TEST(LayoutRules, RectanglesAtTheDrawnSizeAndInALargerWindow) {
  const WindowLayout layout(k96Dpi);
  const PixelSize drawn = layout.Drawn();
  EXPECT_EQ(drawn, (PixelSize{347, 344}));
  // The extra room is 101 by 60 pixels, so a page of 321 by 273 grows to 422 by 333. The smaller
  // client would give negative room, which counts as none.
  const PixelSize larger{drawn.width + 101, drawn.height + 60};
  const PixelSize smaller{drawn.width - 50, drawn.height - 50};

  struct Case {
    ControlId id;
    PixelSize client;
    PixelRect expected;
    const char* why;
  };
  // At 15 twips a pixel GetFile's {120, 240, 975, 615} becomes {8, 16, 65, 41}. The buttons in the
  // row of Done drop by the full 60 pixels, from 248 to 308, but keep their size.
  const Case cases[] = {
      {ControlId::Frame2, drawn, {8, 40, 321, 273}, "a page at its twips"},
      {ControlId::Frame2, larger, {8, 40, 422, 333}, "a page takes all the extra room"},
      {ControlId::Frame2, smaller, {8, 40, 321, 273}, "never smaller than drawn"},
      {ControlId::GetFile, larger, {8, 16, 65, 41}, "a button stays where it is"},
      {ControlId::file1, larger, {80, 40, 310, 19}, "the file box takes the extra width"},
      {ControlId::Plabel, drawn, {8, 176, 297, 13}, "the phase label across the bar"},
      {ControlId::ProgressBar, larger, {8, 200, 398, 17}, "the bar grows as wide"},
      {ControlId::Label5, drawn, {160, 136, 105, 19}, "the label on its box's line"},
      {ControlId::PointGrid1, larger, {8, 52, 398, 249}, "the grid takes the extra room"},
      {ControlId::Command1, larger, {170, 308, 73, 25}, "Done: down with the grid, centred"},
      {ControlId::FindFeatures, larger, {82, 308, 73, 25}, "its neighbours the same way"},
      {ControlId::FileOrder, drawn, {208, 248, 73, 25}, "in the row of Done"},
      {ControlId::Form1, larger, {0, 0, 448, 404}, "the window is the client area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(layout.Place(c.id, c.client), c.expected);
  }
}

TEST(LayoutRules, ControlsThatMeetInTwipsMeetInPixels) {
  // Edges are rounded, not sizes: a scale that rounds each size apart would open a
  // gap or an overlap between neighbours.
  for (const double scale : {k96Dpi, 0.0737, 0.1, 0.13}) {
    SCOPED_TRACE(scale);
    const WindowLayout layout(scale);
    const PixelSize client = layout.Drawn();
    const PixelRect tabs = layout.Place(ControlId::TabStrip1, client);
    const PixelRect window = layout.Place(ControlId::Form1, client);
    EXPECT_EQ(tabs.left, layout.Pixels(120));
    // At a scale of 0.13 the edges 15.6 and 657.15 round to 16 and 657. Rounding the width of
    // 641.55 to 642 instead would put the right edge at 658, one pixel off a neighbour that starts
    // there.
    EXPECT_EQ(tabs.Right(), layout.Pixels(120 + 4935));
    EXPECT_LE(tabs.Right(), window.Right());
    EXPECT_LE(tabs.Bottom(), window.Bottom());
  }
}

TEST(LayoutRules, TextsToFitAreWhatEachControlShows) {
  // One label shows the phase texts in turn, so all of them must be measured for the longest to
  // fit.
  EXPECT_EQ(TextsToFit(ControlId::Plabel).size(), kPhaseTexts.size());
  EXPECT_EQ(TextsToFit(ControlId::HelpText1).size(), HelpLines().size());
  ASSERT_EQ(TextsToFit(ControlId::Convert).size(), 1u);
  // The caption comes back with its ampersand still in it.
  EXPECT_EQ(TextsToFit(ControlId::Convert)[0], "&Convert");
}

}  // namespace
}  // namespace polnex::shell

namespace polnex::shell {
namespace {

TEST(LayoutRules, ALongPathIsShortenedInItsMiddleAndTheLeadStays) {
  // A text "fits" up to 40 characters here.
  const auto fits = [](std::string_view text) { return text.size() <= 40; };
  struct Case {
    std::string_view path;
    std::string expected;
  };
  // In the second case the lead takes 9 bytes and the dots 3, leaving 28 for the path: 14 from its
  // start and 14 from its end. In the third, the last 14 bytes would begin inside a letter, so the
  // tail shrinks to 13 and the text ends up at 39.
  const Case cases[] = {
      {"C:\\pavlux\\pavlux.exe", "Started: C:\\pavlux\\pavlux.exe"},
      {"C:\\Program Files\\Communications\\Pavlux\\pavlux.exe",
       "Started: C:\\Program Fil...lux\\pavlux.exe"},
      // A cut between the two bytes of a "\xC3\xBC" moves to the character's edge.
      {"/jobs/\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
       "\xC3\xBC\xC3\xBC\xC3\xBC/pavlux.exe",
       "Started: /jobs/\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC...\xC3\xBC/pavlux.exe"},
  };
  for (const Case& c : cases) {
    const std::string text = ElidedPath("Started: ", c.path, fits);
    EXPECT_EQ(text, c.expected);
    EXPECT_TRUE(fits(text));
  }
  // When no length fits, the search still ends and gives the lead and the dots alone, so a caller
  // can get a text that its own test rejects.
  EXPECT_EQ(ElidedPath("Started: ", "/a/b", [](std::string_view) { return false; }),
            "Started: ...");
}

TEST(LayoutRules, ColumnsWidenInProportionToFillALargerGrid) {
  struct Case {
    std::vector<int> needed;
    int available;
    std::vector<int> expected;
  };
  // The needs add up to 400. At 800 each column doubles; at 401 the first two stay at 100 and 80,
  // and the last takes 401 - 180 = 221, so the widths fill the grid exactly. An empty list has no
  // last column to take the rest and must stay empty.
  const Case cases[] = {
      {{100, 80, 220}, 300, {100, 80, 220}},  // narrower: the headings' needs
      {{100, 80, 220}, 400, {100, 80, 220}},
      {{100, 80, 220}, 800, {200, 160, 440}},
      {{100, 80, 220}, 401, {100, 80, 221}},  // the rounding's rest to the last
      {{}, 500, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnWidths(c.needed, c.available), c.expected);
}

}  // namespace
}  // namespace polnex::shell

namespace polnex::shell {
namespace {

TEST(LayoutRules, TheSearchDialogMovesOffTheRowItFound) {
  const PixelRect screen{0, 0, 1000, 800};
  // The dialog covers x from 300 to 700 and y from 100 to 250; a row has to overlap both ranges to
  // make it move.
  const PixelRect dialog{300, 100, 400, 150};
  const PixelRect low_screen{0, 0, 1000, 300};
  struct Case {
    PixelRect row;
    PixelRect screen;
    PixelRect expected;
    const char* why;
  };
  // The dialog keeps its left edge and its size, and leaves 8 pixels to the row. Below the row
  // ending at 140 it starts at 148. On the low screen a start at 258 would end at 408, past 300,
  // so it goes above: 230 - 8 - 150 = 72.
  const Case cases[] = {
      {{100, 400, 600, 20}, screen, dialog, "a row it does not cover: it stays"},
      {{100, 120, 600, 20}, screen, {300, 148, 400, 150}, "below the row it covered"},
      {{100, 230, 600, 20}, low_screen, {300, 72, 400, 150}, "above it with no room below"},
      {{800, 120, 100, 20}, screen, dialog, "a row beside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ClearOfRow(dialog, c.row, c.screen), c.expected);
  }
}

}  // namespace
}  // namespace polnex::shell
