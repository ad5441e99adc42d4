// Form1's handlers of the "Job Check" page: the sketch of the chosen job, its findings,
// the check's tolerances and start values, and the check report.

#include <charconv>
#include <cmath>

#include "files/file_io.h"
#include "files/output_set.h"
#include "formats/ansi_text.h"
#include "survey/check_report.h"
#include "window/form1.h"

namespace polnex::shell {

namespace {

constexpr std::string_view kNoJobMessage = "Choose a job with Filename before you check it.";

// A box of the page, the check's value it sets, what the user calls it and whether the
// value may be negative (a start coordinate, the azimuth) or must be above zero.
struct CheckBox {
  ControlId box;
  // Each row sets one of these two member pointers and leaves the other null, which is how
  // ReadCheckOptions() knows where the value goes. The start azimuth uses this one although it is
  // no tolerance, because it is a member of CheckOptions itself and not of its start coordinates.
  double CheckOptions::*tolerance;
  double Coordinates::*start;
  const char* what;
  enum { kAnyNumber, kNotNegative, kAboveZero } range;
};

// The boxes are read in this order, so with several bad entries the user hears about the topmost
// row first. Closure precision is the one value here that refuses 0; the tolerances accept it.
constexpr CheckBox kCheckBoxes[] = {
    {ControlId::DupTol1, &CheckOptions::duplicate_tolerance, nullptr, "duplicate point tolerance",
     CheckBox::kNotNegative},
    {ControlId::RecipDist1, &CheckOptions::reciprocal_distance_tolerance, nullptr,
     "reciprocal distance tolerance", CheckBox::kNotNegative},
    {ControlId::RecipZenith1, &CheckOptions::reciprocal_zenith_seconds, nullptr,
     "reciprocal zenith tolerance", CheckBox::kNotNegative},
    {ControlId::RecipElev1, &CheckOptions::reciprocal_elevation_tolerance, nullptr,
     "reciprocal elevation tolerance", CheckBox::kNotNegative},
    {ControlId::BsDist1, &CheckOptions::backsight_distance_tolerance, nullptr,
     "backsight distance tolerance", CheckBox::kNotNegative},
    {ControlId::Closure1, &CheckOptions::closure_precision, nullptr, "closure precision",
     CheckBox::kAboveZero},
    {ControlId::StartN1, nullptr, &Coordinates::northing, "start northing", CheckBox::kAnyNumber},
    {ControlId::StartE1, nullptr, &Coordinates::easting, "start easting", CheckBox::kAnyNumber},
    {ControlId::StartElev1, nullptr, &Coordinates::elevation, "start elevation",
     CheckBox::kAnyNumber},
    {ControlId::StartAz1, &CheckOptions::start_azimuth, nullptr, "start azimuth",
     CheckBox::kAnyNumber},
};

// A number as the user types it: blanks around it allowed, nothing else.
std::optional<double> NumberIn(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus sign, so "+12.5" would be refused if the plus
  // stayed.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached as well, or "12,5" would pass as 12. The finite test is needed because
  // from_chars also reads "inf" and "nan" as numbers.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The job's name as the outputs write it: single-byte text.
std::string TitleName(const std::string& base_name) {
#ifdef _WIN32
  return base_name;
#else
  return ToWindows1252(base_name);
#endif
}

// What the completion message calls a written export.
std::string_view ExportWhat(ExportFormat format) {
  switch (format) {
    case ExportFormat::kLandXml: return "LandXML file";
    case ExportFormat::kPnezd: return "PNEZD point file";
    case ExportFormat::kDxf: return "DXF drawing";
  }
  // Reached only by a value outside the three enumerators; it keeps the function from ending
  // without a result.
  return "export";
}

// A name accepted without an extension of its own takes the format's, as the dialog's
// type list shows it.
std::string WithExtension(std::string path, ExportFormat format) {
  const std::size_t name = path.find_last_of(kDirSeparator == '/' ? "/" : "\\/");
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: in "/a.b/site" the dot is at 2 and the
  // separator at 4, so the extension is added. An extension the user typed stays, even if it is
  // not the format's own.
  if (dot == std::string::npos || (name != std::string::npos && dot < name))
    path += ExportExtension(format);
  return path;
}

}  // namespace

// The position in this list is what the dialog's answer refers to, so the list that fills the
// dialog must also be the one that reads the answer. LandXML comes first in both units, which
// makes it the fallback and the source of the proposed extension.
std::vector<Form1::ExportChoice> Form1::ExportChoices(bool metric) {
  using F = ExportFormat;
  std::vector<ExportChoice> choices;
  if (metric) {
    choices.push_back({"LandXML 1.2", "*.xml", F::kLandXml});
  } else {
    choices.push_back({"LandXML 1.2, international feet", "*.xml", F::kLandXml});
    choices.push_back({"LandXML 1.2, US survey feet", "*.xml", F::kLandXml, FootKind::kUsSurvey});
  }
  choices.push_back({"PNEZD points CSV", "*.csv", F::kPnezd});
  // The foot kind is written out here only because the naming field comes after it in the braces.
  choices.push_back({"PNEZD points CSV, bare point numbers", "*.csv", F::kPnezd,
                     FootKind::kInternational, PointNaming::kBare});
  choices.push_back({"DXF R12", "*.dxf", F::kDxf});
  choices.push_back({"DXF R12, bare point numbers", "*.dxf", F::kDxf, FootKind::kInternational,
                     PointNaming::kBare});
  return choices;
}

// Returns nothing as soon as one box is refused. The message has been shown by then, so callers
// just return without adding their own.
std::optional<CheckOptions> Form1::ReadCheckOptions() {
  CheckOptions options;
  for (const CheckBox& field : kCheckBoxes) {
    const std::string text = view_.Text(field.box);
    const std::optional<double> value = NumberIn(text);
    std::string refusal;
    if (!value) {
      refusal = "is not a number";
    } else if (field.range == CheckBox::kNotNegative && *value < 0) {
      refusal = "must not be negative";
    } else if (field.range == CheckBox::kAboveZero && *value <= 0) {
      refusal = "must be more than 0";
    }
    if (!refusal.empty()) {
      view_.ShowMessage("The " + std::string(field.what) + " \"" + text +
                        "\" on the Job Check page " + refusal + ".");
      return std::nullopt;
    }
    // The member pointer is taken from the row first and then applied to options, so this writes
    // the one field the row names.
    if (field.tolerance) options.*field.tolerance = *value;
    if (field.start) options.start.*field.start = *value;
  }
  return options;
}

// The survey must be finished before this is called, as the page is replaced at once. The point
// text is read after Build() so that it belongs to the new survey and not to the previous one.
void Form1::BuildCheckPage(std::shared_ptr<const JobSurvey> survey, const RunOptions& options) {
  SketchTitle title{TitleName(state_.job.BaseName), std::string(UnitName(options.Unit)),
                    DateText(clock_.Now())};
  check_page_.Build(std::move(survey), std::move(title), state_.job.FileStem);
  sketch_stale_ = false;
  view_.SetText(ControlId::PointInfo1, check_page_.PointText());
  view_.ShowJobCheck(check_page_);
}

// Both option sets are read before the disk is touched, and the survey is complete before
// BuildCheckPage() starts. A refused box or a FileError therefore leaves the old page and
// sketch_stale_ as they were, and the next entry to the page tries again if the flag was set.
void Form1::SurveyChosenJob() {
  const RunOptions options = ReadRunOptions();
  const std::optional<CheckOptions> check = ReadCheckOptions();
  if (!check) return;
  try {
    BuildCheckPage(SurveyJobOnDisk(FindJobOnDisk(state_.job), options, *check), options);
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

void Form1::EnterJobCheckPage() {
  if (state_.job.PfPath.empty()) {
    view_.ShowMessage(kNoJobMessage);
    // Shows the current page again, since the request to change to page 4 is turned down.
    ShowPage(page_);
    return;
  }
  // The page comes up before the survey, so a message about a refused box appears with that box in
  // view.
  ShowPage(4);
  // Built once for the job: a conversion or saved features build it again.
  if (!check_page_.Built() || check_page_.Job() != state_.job.FileStem || sketch_stale_)
    SurveyChosenJob();
}

void Form1::FitSketch_Click() {
  check_page_.Fit();
  view_.RepaintSketch(check_page_);
}

void Form1::CheckJob_Click() {
  if (state_.job.PfPath.empty()) {
    view_.ShowMessage(kNoJobMessage);
    return;
  }
  // Surveys without asking whether the page is already built, because the boxes or the job's files
  // may have changed since.
  SurveyChosenJob();
}

// The common course of the report and the export: the writer does its own work and returns the
// survey it wrote from, the path and a name for the message. An empty result means the user
// cancelled, and the page stays as it was. A FileError thrown by the writer is caught here too.
void Form1::WritePageFile(const PageFileWriter& write) {
  if (!check_page_.Built()) {
    view_.ShowMessage(kNoJobMessage);
    return;
  }
  const RunOptions options = ReadRunOptions();
  const std::optional<CheckOptions> check = ReadCheckOptions();
  if (!check) return;
  try {
    // Written from the job as it is on disk now, checked again with the boxes' values;
    // the page then shows what the file says.
    const std::optional<PageFile> written = write(FindJobOnDisk(state_.job), options, *check);
    if (!written) return;
    BuildCheckPage(written->survey, options);
    view_.ShowMessage("The " + written->what + " is written:\n" + written->path);
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

void Form1::SaveReport_Click() {
  WritePageFile([this](const Job& job, const RunOptions& options,
                       const CheckOptions& check) -> std::optional<PageFile> {
    const std::shared_ptr<const JobSurvey> survey = SurveyJobOnDisk(job, options, check);
    const std::string path = CheckReportPath(job);
    OutputSet outputs;
    OutputSink& report = outputs.Add(path, OutputSet::Placement::kReplace);
    WriteCheckReport(report, {TitleName(job.BaseName), options, check, clock_.Now()}, *survey);
    // Comes after the whole report is written, so an exception while writing never gets as far as
    // the commit.
    outputs.Commit();
    return PageFile{survey, path, "check report"};
  });
}

void Form1::Export_Click() {
  WritePageFile([this](const Job& job, const RunOptions& options,
                       const CheckOptions& check) -> std::optional<PageFile> {
    const std::vector<ExportChoice> choices = ExportChoices(options.Unit == DistanceUnit::kMeters);
    // Proposed beside the job's outputs, named as a conversion's --export names it.
    SaveDialogRequest request;
    request.title = "Export";
    for (const ExportChoice& choice : choices)
      request.filters.push_back({choice.description, choice.pattern});
    request.initial_dir = job.ProjectDir;
    request.initial_name = job.BaseName + std::string(ExportExtension(choices.front().format));
    const std::optional<SaveDialogAnswer> answer = view_.ShowSaveDialog(request);
    if (!answer || answer->path.empty()) return std::nullopt;
    // The dialog counts its filters from 1. In a job in feet, answer 4 becomes index 3, PNEZD with
    // bare point numbers; an answer of 0 or past the end falls back to the first choice.
    const ExportChoice& choice =
        choices[answer->filter >= 1 && answer->filter <= static_cast<int>(choices.size())
                    ? answer->filter - 1
                    : 0];
    const std::string path = WithExtension(answer->path, choice.format);
    return PageFile{ExportJobOnDisk(job, options, check, choice.format, choice.foot, choice.naming,
                                    path, clock_),
                    path, std::string(ExportWhat(choice.format))};
  });
}

void Form1::Findings1_Click(int index) {
  check_page_.SelectFinding(index);
  view_.SetText(ControlId::PointInfo1, check_page_.PointText());
  view_.RepaintSketch(check_page_);
}

void Form1::Sketch1_Resize(double width, double height) {
  // Compared before Resize(), which hands the page the new size; afterwards a change could no
  // longer be seen.
  const bool changed = check_page_.View().Width() != width || check_page_.View().Height() != height;
  check_page_.Resize(width, height);
  if (changed) view_.RepaintSketch(check_page_);
}

void Form1::Sketch1_MouseWheel(ScreenPoint at, double notches) {
  check_page_.Wheel(at, notches);
  view_.RepaintSketch(check_page_);
}

void Form1::Sketch1_MouseDown(ScreenPoint at) { check_page_.MouseDown(at); }

void Form1::Sketch1_MouseMove(ScreenPoint at) {
  if (check_page_.MouseMove(at)) view_.RepaintSketch(check_page_);
}

void Form1::Sketch1_MouseUp(ScreenPoint at) {
  // A copy taken before the button is released, so that the point text is set again only when the
  // release chose another point or none.
  const auto before = check_page_.Highlight().chosen;
  check_page_.MouseUp(at);
  if (check_page_.Highlight().chosen != before)
    view_.SetText(ControlId::PointInfo1, check_page_.PointText());
  view_.RepaintSketch(check_page_);
}

// Goes from a point in the sketch to its row in the grid by point number, since the grid may be
// sorted and its rows need not follow the sketch's marks.
void Form1::Sketch1_DblClick(ScreenPoint at) {
  const std::optional<std::size_t> mark = check_page_.PointAt(at);
  if (!mark) return;
  const std::int64_t number = check_page_.Model().marks[*mark].number;
  EnterFeaturePage();
  // Entering the feature page can fail, and then page_ is not 2 and there is no grid to search.
  if (page_ != 2) return;
  editing_from_sketch_ = true;
  for (int row = FeatureEditor::kFirstDataRow; row < editor_.Rows(); ++row) {
    const std::optional<double> point =
        NumberIn(editor_.TextMatrix(row, FeatureEditor::kPointColumn));
    // A cell that is not a number is passed over. The first row with the number wins if it occurs
    // twice, and if none has it the feature page stays open without a click on a row.
    if (point && *point == static_cast<double>(number)) {
      PointGrid1_Click(row);
      return;
    }
  }
}

// False tells the caller that the sketch did not use the key; only a key that was used leads to a
// repaint.
bool Form1::Sketch1_KeyDown(SketchKey key) {
  if (!check_page_.KeyDown(key)) return false;
  view_.RepaintSketch(check_page_);
  return true;
}

}  // namespace polnex::shell
