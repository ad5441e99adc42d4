#pragma once
// The controls of the main window: name, kind, container, caption or starting text,
// tooltip, starting state and place. Places are in twips (1/1440 inch) relative to
// the container, so every front end keeps the same arrangement and proportions and
// only chooses how many pixels a twip is worth for its fonts.

#include <array>
#include <cstddef>
#include <string_view>

namespace polnex::shell {

enum class ControlId {
  Form1,  // the window itself
  TabStrip1,
  Frame2,  // page "Download && Conversion"
  Label2,
  GetFile,
  file1,
  DownLoad,
  Frame1,
  EM1,
  EM2,
  Label1,
  Prefix1,
  Label3,
  Curvecode1,
  Label4,
  Suffix1,
  Label5,
  CommentCode1,
  Plabel,
  ProgressBar,
  Convert,
  OptionOBS,
  Frame3,  // page "Edit Features"
  GridLabel1,
  GridTextLabel1,  // "Description" over its box, with the box's access key
  GridText1,
  ComTextLabel1,  // "Comment" over its box
  ComText1,
  PointGrid1,
  Command1,
  FindFeatures,  // "Find...": search and replace over descriptions and comments
  FileOrder,     // "File Order": back from a sorted view
  Frame4,        // page "Help"
  HelpText1,
  Frame5,      // page "Job Check"
  Sketch1,     // the plan sketch of the job
  Findings1,   // the findings, one a line
  PointInfo1,  // the chosen point: number, description, comment, coordinates
  Label6,      // the tolerances of the check, in the job's unit (angles in seconds)
  DupTol1,
  Label7,
  RecipDist1,
  Label8,
  RecipZenith1,
  Label9,
  RecipElev1,
  Label10,
  BsDist1,
  Label11,
  Closure1,
  Label12,  // where the first setup stands and which way its backsight looks
  StartN1,
  Label13,
  StartE1,
  Label14,
  StartElev1,
  Label15,
  StartAz1,
  FitSketch,
  CheckJob,
  SaveReport,
  Export,  // "Export...": the job as LandXML, PNEZD or DXF
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Export) + 1;

enum class ControlKind {
  Window,
  TabStrip,
  Frame,
  Label,
  PushButton,
  TextBox,
  ComboBox,  // a text box with a drop-down list of earlier entries (the file box)
  OptionButton,
  CheckBox,
  ProgressBar,
  Grid,
  ListBox,
  Drawing,  // an area the view paints itself (the plan sketch)
};

enum class TextAlign { Left, Right, Centre };

struct Twips {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Twips&) const = default;
};

// How a control's edges follow the window when the user makes it larger than its
// drawn size (it never gets smaller): each edge moves by this fraction of the extra
// width (left, right) or the extra height (top, bottom).
struct Follow {
  double left = 0, top = 0, right = 0, bottom = 0;
};
inline constexpr Follow kStay{};                           // keeps its place and size
inline constexpr Follow kGrowWidth{0, 0, 1, 0};            // takes the extra width
inline constexpr Follow kGrowBoth{0, 0, 1, 1};             // takes all the extra room
inline constexpr Follow kFollowRight{1, 0, 1, 0};          // moves right, keeps its size
inline constexpr Follow kFollowRightGrowDown{1, 0, 1, 1};  // beside a growing area
inline constexpr Follow kFollowBottom{0, 1, 0, 1};         // moves down, keeps its size
inline constexpr Follow kBelowCentred{0.5, 1, 0.5, 1};     // under a growing area, centred

struct ControlEntry {
  ControlId id = ControlId::Form1;
  std::string_view name = {};
  ControlKind kind = ControlKind::Window;
  ControlId container = ControlId::Form1;  // Form1 for the window's own controls (and itself)
  std::string_view text = {};  // caption or starting text; "&" marks the access key, "&&" is "&"
  std::string_view tooltip = {};
  Twips place = {};  // for Form1: its client area
  bool set = false;  // option button selected, check box checked
  TextAlign align = TextAlign::Left;
  bool bold_larger = false;  // the Convert button's emphasised caption
  Follow follow = kStay;     // see window/layout.h
  // Another control whose left edge and width this one takes (the phase label lies
  // across the progress bar); Form1 for none.
  ControlId across = ControlId::Form1;
};

const std::array<ControlEntry, kControlCount>& Form1Controls();
const ControlEntry& Entry(ControlId id);

// A control the user can type into, click or move the focus to; these are the ones a
// view disables while a conversion runs (labels and frames only show).
bool TakesInput(ControlKind kind);

// The controls' places are laid out for an 8.25 pt font; the Convert caption is 9.75 pt
// bold, this much larger than the rest.
inline constexpr double kConvertCaptionRatio = 9.75 / 8.25;

// The pages of the tab strip, in order; the page of tab i is the frame PageFrame(i).
inline constexpr std::array<std::string_view, 4> kTabCaptions = {
    "Download && Conversion", "Edit Features", "Help", "Job Check"};
inline constexpr int kPageCount = 4;
ControlId PageFrame(int page);  // 1 to 4

// Every text the phase label shows during a run; the label is made wide enough for
// all of them.
inline constexpr std::array<std::string_view, 5> kPhaseTexts = {
    "Reading Point Names", "Reading Notes", "Converting Point Observations", "Writing Chains",
    "Conversion Complete"};

}  // namespace polnex::shell
