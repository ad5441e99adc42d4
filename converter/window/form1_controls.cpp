/*
 * Keeps the main window's arrangement as one compile-time table and answers questions about it. A
 * control's id doubles as its row number, so a lookup is a plain index, and a check beside the
 * table stops the build when the two disagree. Places are relative to the container, so a position
 * in the window is the sum of the places up the container chain as far as Form1. The table is
 * constant and nothing here changes state, so the functions may be called in any order. Two of
 * them do not read it: one maps a page number to its frame, the other tells which kinds of control
 * the user can operate.
 */
#include "window/form1_controls.h"

#include "polnex_version.h"

namespace polnex::shell {

namespace {

using C = ControlId;
using K = ControlKind;

// In the order of ControlId; Entry() relies on it. Each row: the control's name and
// kind, its container, caption or starting text, tooltip, place in twips inside the
// container, and how it follows a larger window (window/layout.h).
constexpr std::array<ControlEntry, kControlCount> kControls = {{
    {.id = C::Form1,
     .name = "Form1",
     .kind = K::Window,
     .container = C::Form1,
     .text = "ZUR Conversion - " POLNEX_VERSION,
     .place = {0, 0, 5205, 5160}},
    {.id = C::TabStrip1,
     .name = "TabStrip1",
     .kind = K::TabStrip,
     .container = C::Form1,
     .place = {120, 120, 4935, 4935},
     .follow = kGrowBoth},

    // Page 1, "Download && Conversion".
    {.id = C::Frame2,
     .name = "Frame2",
     .kind = K::Frame,
     .container = C::Form1,
     .place = {120, 600, 4815, 4095},
     .follow = kGrowBoth},
    {.id = C::Label2,
     .name = "Label2",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "Path and File to Download",
     .place = {1200, 240, 2175, 255}},
    {.id = C::GetFile,
     .name = "GetFile",
     .kind = K::PushButton,
     .container = C::Frame2,
     .text = "Filename",
     .tooltip = "Press to Enter Filename",
     .place = {120, 240, 975, 615}},
    // The job's path, typed or chosen; its list holds the recent jobs.
    {.id = C::file1,
     .name = "file1",
     .kind = K::ComboBox,
     .container = C::Frame2,
     .place = {1200, 600, 3135, 285},
     .follow = kGrowWidth},
    {.id = C::DownLoad,
     .name = "DownLoad",
     .kind = K::PushButton,
     .container = C::Frame2,
     .text = "Download",
     .tooltip = "Press to initiate download of data collector",
     .place = {120, 960, 975, 615}},
    {.id = C::Frame1,
     .name = "Frame1",
     .kind = K::Frame,
     .container = C::Frame2,
     .place = {1200, 960, 1935, 615}},
    {.id = C::EM1,
     .name = "EM1",
     .kind = K::OptionButton,
     .container = C::Frame1,
     .text = "&English",
     .tooltip = "Check if Downloading English Units File",
     .place = {120, 240, 975, 255},
     .set = true},
    {.id = C::EM2,
     .name = "EM2",
     .kind = K::OptionButton,
     .container = C::Frame1,
     .text = "&Metric",
     .tooltip = "Check if downloading metric units file",
     .place = {1080, 240, 735, 255}},
    {.id = C::Label1,
     .name = "Label1",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "Add Point Number Prefix",
     .place = {120, 1680, 1815, 255}},
    {.id = C::Prefix1,
     .name = "Prefix1",
     .kind = K::TextBox,
     .container = C::Frame2,
     .text = "S",
     .place = {2040, 1680, 255, 285}},
    {.id = C::Label3,
     .name = "Label3",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "Curve Code",
     .place = {3120, 1680, 855, 255}},
    {.id = C::Curvecode1,
     .name = "Curvecode1",
     .kind = K::TextBox,
     .container = C::Frame2,
     .text = "*",
     .place = {4080, 1680, 255, 285}},
    {.id = C::Label4,
     .name = "Label4",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "Run Suffix",
     .place = {120, 2040, 1095, 255}},
    {.id = C::Suffix1,
     .name = "Suffix1",
     .kind = K::TextBox,
     .container = C::Frame2,
     .text = "-99",
     .place = {1680, 2040, 615, 285}},
    {.id = C::Label5,
     .name = "Label5",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "Comment Delimiter",
     .place = {2400, 2040, 1575, 375},
     .align = TextAlign::Right},
    {.id = C::CommentCode1,
     .name = "CommentCode1",
     .kind = K::TextBox,
     .container = C::Frame2,
     .text = ",",
     .place = {4080, 2040, 255, 285}},
    {.id = C::Plabel,
     .name = "Plabel",
     .kind = K::Label,
     .container = C::Frame2,
     .text = "          ",
     .place = {1935, 2640, 570, 195},
     .align = TextAlign::Centre,
     .follow = kGrowWidth,
     .across = C::ProgressBar},
    {.id = C::ProgressBar,
     .name = "ProgressBar",
     .kind = K::ProgressBar,
     .container = C::Frame2,
     .place = {120, 3000, 4455, 255},
     .follow = kGrowWidth},
    {.id = C::Convert,
     .name = "Convert",
     .kind = K::PushButton,
     .container = C::Frame2,
     .text = "&Convert",
     .tooltip = "Convert Downloaded File From SA to TRV Format",
     .place = {120, 3360, 1455, 615},
     .align = TextAlign::Centre,
     .bold_larger = true},
    {.id = C::OptionOBS,
     .name = "OptionOBS",
     .kind = K::CheckBox,
     .container = C::Frame2,
     .text = "OBS Only",
     .place = {2760, 3480, 1695, 375},
     .set = true},

    // Page 2, "Edit Features": the grid takes a larger window's room, the buttons
    // under it follow its bottom and stay centred under it.
    {.id = C::Frame3,
     .name = "Frame3",
     .kind = K::Frame,
     .container = C::Form1,
     .place = {240, 600, 4695, 4215},
     .follow = kGrowBoth},
    {.id = C::GridLabel1,
     .name = "GridLabel1",
     .kind = K::Label,
     .container = C::Frame3,
     .text = "POINT",
     .place = {240, 420, 855, 255}},
    // Each box's caption over it, carrying the box's access key.
    {.id = C::GridTextLabel1,
     .name = "GridTextLabel1",
     .kind = K::Label,
     .container = C::Frame3,
     .text = "De&scription",
     .place = {1200, 150, 975, 255}},
    {.id = C::GridText1,
     .name = "GridText1",
     .kind = K::TextBox,
     .container = C::Frame3,
     .text = "Description",
     .tooltip = "Description of the chosen point",
     .place = {1200, 420, 975, 285}},
    {.id = C::ComTextLabel1,
     .name = "ComTextLabel1",
     .kind = K::Label,
     .container = C::Frame3,
     .text = "Commen&t",
     .place = {2280, 150, 2175, 255},
     .follow = kGrowWidth},
    {.id = C::ComText1,
     .name = "ComText1",
     .kind = K::TextBox,
     .container = C::Frame3,
     .text = "Comment",
     .tooltip = "Comment of the chosen point",
     .place = {2280, 420, 2175, 285},
     .follow = kGrowWidth},
    {.id = C::PointGrid1,
     .name = "PointGrid1",
     .kind = K::Grid,
     .container = C::Frame3,
     .place = {120, 780, 4455, 2835},
     .follow = kGrowBoth},
    {.id = C::Command1,
     .name = "Command1",
     .kind = K::PushButton,
     .container = C::Frame3,
     .text = "&Done",
     .place = {1800, 3720, 1095, 375},
     .follow = kBelowCentred},
    // In the row of "Done", one on each side of it, as large as it is.
    {.id = C::FindFeatures,
     .name = "FindFeatures",
     .kind = K::PushButton,
     .container = C::Frame3,
     .text = "&Find...",
     .tooltip = "Find and replace in descriptions and comments",
     .place = {480, 3720, 1095, 375},
     .follow = kBelowCentred},
    {.id = C::FileOrder,
     .name = "FileOrder",
     .kind = K::PushButton,
     .container = C::Frame3,
     .text = "File &Order",
     .tooltip = "Show the points in the order of the file (click a heading to sort)",
     .place = {3120, 3720, 1095, 375},
     .follow = kBelowCentred},

    // Page 3, "Help". As far in from the tab strip's right edge as the other two
    // pages, so its frame is not cut off there.
    {.id = C::Frame4,
     .name = "Frame4",
     .kind = K::Frame,
     .container = C::Form1,
     .text = "ZUR Conversion Help",
     .place = {240, 480, 4695, 4455},
     .follow = kGrowBoth},
    {.id = C::HelpText1,
     .name = "HelpText1",
     .kind = K::ListBox,
     .container = C::Frame4,
     .place = {120, 240, 4455, 3960},
     .follow = kGrowBoth},
}};

// Runs in the compiler, as the table and this function are both constexpr, so the check costs
// nothing when the program starts. Whoever adds a control has to put its row at the same position
// as its enumerator in ControlId.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    // If the rows of Label2 (id 3) and GetFile (id 4) changed places, row 3 would hold id 4 and
    // the answer would be false.
    if (static_cast<std::size_t>(kControls[i].id) != i) return false;
  }
  return true;
}
// Without this, a misplaced row would still compile, and Entry() would quietly return another
// control's caption, kind and place.
static_assert(InIdOrder(), "the control table must follow the order of ControlId");

}  // namespace

// Hands out the table itself, not a copy, so references to its rows stay valid for the whole run.
// In the rows above, a container stands before the controls inside it (Frame1 before EM1 and EM2),
// which suits a front end that creates controls while walking the array. The across field can
// point forward, though: Plabel in row 18 names ProgressBar in row 19, so such a control has to be
// looked up and not expected among the rows already passed.
const std::array<ControlEntry, kControlCount>& Form1Controls() { return kControls; }

// The index is not checked, so the id must be a real enumerator of ControlId. To place a control
// in the window, add up the chain of containers: EM1 lies at 120 in Frame1, which lies at 1200 in
// Frame2, which lies at 120 in Form1, so its left edge is at 1440 twips, one inch. Form1 names
// itself as its container, so a loop up the chain must stop there or it never ends.
const ControlEntry& Entry(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }

// Pages count from 1 while kTabCaptions counts from 0, so page 2 is kTabCaptions[1], "Edit
// Features", and its frame is Frame3.
ControlId PageFrame(int page) {
  switch (page) {
    case 2: return ControlId::Frame3;
    case 3: return ControlId::Frame4;
    // Page 1 has no case of its own and gets its frame here.
    default: return ControlId::Frame2;
  }
}

// Decides by kind alone, not by the single control, so all controls of one kind are enabled or
// disabled together. A frame counts as taking no input even when it holds buttons, because the
// buttons are judged by their own kind.
bool TakesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
    case ControlKind::Grid:
    case ControlKind::ListBox:
    // With the tab strip in this group, a view that disables these kinds during a conversion also
    // keeps the user from changing the page meanwhile.
    case ControlKind::TabStrip: return true;
    // Labels and the progress bar end here, so the phase text and the bar are not among the
    // controls disabled during a run. A kind added to ControlKind also lands here until it gets a
    // case above.
    default: return false;
  }
}

}  // namespace polnex::shell
