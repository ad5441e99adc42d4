#include "window/form1_controls.h"

#include "polnex_version.h"

namespace polnex::shell {

namespace {

using C = ControlId;
using K = ControlKind;

// In the order of ControlId; Entry() relies on it.
constexpr std::array<ControlEntry, kControlCount> kControls = {{
    {C::Form1,
     "Form1",
     K::Window,
     C::Form1,
     "ZUR Conversion - " POLNEX_VERSION,
     "",
     {0, 0, 5205, 5160}},
    {C::TabStrip1, "TabStrip1", K::TabStrip, C::Form1, "", "", {120, 120, 4935, 4935}},

    {C::Frame2, "Frame2", K::Frame, C::Form1, "", "", {120, 600, 4815, 4095}},
    {C::Label2,
     "Label2",
     K::Label,
     C::Frame2,
     "Path and File to Download",
     "",
     {1200, 240, 2175, 255}},
    {C::GetFile,
     "GetFile",
     K::PushButton,
     C::Frame2,
     "Filename",
     "Press to Enter Filename",
     {120, 240, 975, 615}},
    {C::file1, "file1", K::TextBox, C::Frame2, "", "", {1200, 600, 3135, 285}},
    {C::DownLoad,
     "DownLoad",
     K::PushButton,
     C::Frame2,
     "Download",
     "Press to initiate download of data collector",
     {120, 960, 975, 615}},
    {C::Frame1, "Frame1", K::Frame, C::Frame2, "", "", {1200, 960, 1935, 615}},
    {C::EM1,
     "EM1",
     K::OptionButton,
     C::Frame1,
     "&English",
     "Check if Downloading English Units File",
     {120, 240, 975, 255},
     true},
    {C::EM2,
     "EM2",
     K::OptionButton,
     C::Frame1,
     "&Metric",
     "Check if downloading metric units file",
     {1080, 240, 735, 255}},
    {C::Label1,
     "Label1",
     K::Label,
     C::Frame2,
     "Add Point Number Prefix",
     "",
     {120, 1680, 1815, 255}},
    {C::Prefix1, "Prefix1", K::TextBox, C::Frame2, "S", "", {2040, 1680, 255, 285}},
    {C::Label3, "Label3", K::Label, C::Frame2, "Curve Code", "", {3120, 1680, 855, 255}},
    {C::Curvecode1, "Curvecode1", K::TextBox, C::Frame2, "*", "", {4080, 1680, 255, 285}},
    {C::Label4, "Label4", K::Label, C::Frame2, "Run Suffix", "", {120, 2040, 1095, 255}},
    {C::Suffix1, "Suffix1", K::TextBox, C::Frame2, "-99", "", {1680, 2040, 615, 285}},
    {C::Label5,
     "Label5",
     K::Label,
     C::Frame2,
     "Comment Delimiter",
     "",
     {2400, 2040, 1575, 375},
     false,
     TextAlign::Right},
    {C::CommentCode1, "CommentCode1", K::TextBox, C::Frame2, ",", "", {4080, 2040, 255, 285}},
    {C::Plabel,
     "Plabel",
     K::Label,
     C::Frame2,
     "          ",
     "",
     {1935, 2640, 570, 195},
     false,
     TextAlign::Centre},
    {C::ProgressBar, "ProgressBar", K::ProgressBar, C::Frame2, "", "", {120, 3000, 4455, 255}},
    {C::Convert,
     "Convert",
     K::PushButton,
     C::Frame2,
     "&Convert",
     "Convert Downloaded File From SA to TRV Format",
     {120, 3360, 1455, 615},
     false,
     TextAlign::Centre,
     true},
    {C::OptionOBS,
     "OptionOBS",
     K::CheckBox,
     C::Frame2,
     "OBS Only",
     "",
     {2760, 3480, 1695, 375},
     true},

    {C::Frame3, "Frame3", K::Frame, C::Form1, "", "", {240, 600, 4695, 4215}},
    {C::GridLabel1, "GridLabel1", K::Label, C::Frame3, "POINT", "", {240, 240, 855, 255}},
    {C::GridText1,
     "GridText1",
     K::TextBox,
     C::Frame3,
     "Description",
     "Description of the chosen point (Alt+S)",
     {1200, 240, 975, 285}},
    {C::ComText1,
     "ComText1",
     K::TextBox,
     C::Frame3,
     "Comment",
     "Comment of the chosen point (Alt+T)",
     {2280, 240, 2175, 285}},
    {C::PointGrid1, "PointGrid1", K::Grid, C::Frame3, "", "", {120, 600, 4455, 3015}},
    {C::Command1, "Command1", K::PushButton, C::Frame3, "&Done", "", {1800, 3720, 1095, 375}},

    // As far in from the tab strip's right edge as the other two pages, so its frame
    // is not cut off there.
    {C::Frame4, "Frame4", K::Frame, C::Form1, "ZUR Conversion Help", "", {240, 480, 4695, 4455}},
    {C::HelpText1, "HelpText1", K::ListBox, C::Frame4, "", "", {120, 240, 4455, 3960}},
}};

constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (static_cast<std::size_t>(kControls[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder(), "the control table must follow the order of ControlId");

}  // namespace

const std::array<ControlEntry, kControlCount>& Form1Controls() { return kControls; }

const ControlEntry& Entry(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }

unsigned GrowOf(ControlId id) {
  switch (id) {
    case C::TabStrip1:
    case C::Frame2:
    case C::Frame3:
    case C::Frame4:
    case C::PointGrid1:
    case C::HelpText1: return kGrowWidth | kGrowHeight;
    case C::file1:
    case C::ProgressBar:
    case C::Plabel:
    case C::ComText1: return kGrowWidth;
    case C::Command1: return kFollowBottom | kKeepCentred;
    default: return kFixed;
  }
}

char AccessKeyOf(ControlId id) {
  switch (id) {
    case C::GridText1: return 'S';
    case C::ComText1: return 'T';
    default: return 0;
  }
}

ControlId PageFrame(int page) {
  switch (page) {
    case 2: return ControlId::Frame3;
    case 3: return ControlId::Frame4;
    default: return ControlId::Frame2;
  }
}

bool TakesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::TextBox:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
    case ControlKind::Grid:
    case ControlKind::ListBox:
    case ControlKind::TabStrip: return true;
    default: return false;
  }
}

}  // namespace polnex::shell
