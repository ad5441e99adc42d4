#include "window/form1.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/progress.h"
#include "files/run.h"
#include "core/run_options.h"
#include "window/download_launcher.h"
#include "window/help_text.h"
#include "window/settings_file.h"

namespace polnex::shell {

namespace {

constexpr std::string_view kNoVariableMessage =
    "The POLNEX environment variable is not set.  The variable should be "
    "KYNE_POLNEX_DIR={install path}";
constexpr std::string_view kNoSelectionMessage = "Must Select a file before you can convert!";
constexpr std::string_view kCompleteMessage = "The File Conversion is Complete";
constexpr std::string_view kNoFeaturesMessage =
    "Cannot view the data without converting it first. ^_^";

bool EndsInSeparator(const std::string& dir) {
  if (dir.empty()) return false;
#ifdef _WIN32
  return dir.back() == '\\' || dir.back() == '/';
#else
  return dir.back() == '/';
#endif
}

std::string ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

const Clock& SystemClockInstance() {
  static const SystemClock clock;
  return clock;
}

// The run's progress on the window: the phase label at once, the bar whenever its
// whole percentage changes (a raw file has many records; redrawing for each would
// slow the run down for nothing).
class WindowProgress final : public ProgressSink {
 public:
  explicit WindowProgress(Form1View& view) : view_(view) {}

  void SetLabel(std::string_view label) override {
    view_.SetText(ControlId::Plabel, label);
    view_.Refresh();
  }

  void SetPercent(float percent) override {
    const int whole = std::clamp(static_cast<int>(percent), 0, 100);
    if (whole == shown_) return;
    shown_ = whole;
    view_.SetProgress(whole);
    view_.Refresh();
  }

 private:
  Form1View& view_;
  int shown_ = -1;
};

}  // namespace

std::string ErrorReportText(const FileError& error) {
  return "Error " + std::to_string(error.ErrorNumber()) + ": " +
         std::strerror(error.ErrorNumber()) + "\n\nCannot " + error.Operation() + " " +
         error.Path();
}

Form1::Form1(Form1View& view, Environment environment, const Clock* clock)
    : view_(view),
      environment_(environment ? std::move(environment) : Environment(ProcessEnvironment)),
      clock_(clock ? *clock : SystemClockInstance()) {}

const std::vector<FileFilter>& Form1::FileFilters() {
  static const std::vector<FileFilter> filters = {
      {"All Files (*.*)", "*.*"},
      {"SA Files (*.hvd)", "*.hvd"},
      {"ASCII Points Files (*.asc)", "*.asc"},
      {"Points Files (*.pts)", "*.pts"},
      {"NEZ Points Files (*.nez)", "*.nez"},
      {"Text Points Files (*.txt)", "*.txt"},
      {"XYZ Points Files (*.xyz)", "*.xyz"},
  };
  return filters;
}

std::string Form1::SettingsPath() const { return state_.InstallDir + kSettingsFileName; }

void Form1::ReportFileError(const FileError& error) { view_.ShowMessage(ErrorReportText(error)); }

void Form1::Form_Load() {
  std::string dir = environment_(kInstallDirVariable);
  if (dir.empty()) view_.ShowMessage(kNoVariableMessage);
  // An empty value becomes the bare separator: the root directory.
  if (!EndsInSeparator(dir)) dir += kDirSeparator;
  state_.InstallDir = dir;

  // A missing or short settings file is reported, and start-up goes on with the
  // values it did hold; shutdown then writes a whole file again.
  std::string last_project_dir;
  try {
    const Settings settings = ReadSettingsFile(SettingsPath());
    last_project_dir = settings.lines[0];
    state_.CommDir = settings.lines[1];
    state_.CommSettingsName = settings.lines[2];
    if (settings.lines_read < 3) {
      ReportFileError(FileError("read line " + std::to_string(settings.lines_read + 1) + " of",
                                SettingsPath(), ENODATA));
    }
  } catch (const FileError& error) {
    ReportFileError(error);
  }
  view_.SetText(ControlId::file1, last_project_dir);

  view_.ShowPage(1);
  for (std::string_view line : HelpLines()) view_.AddListItem(ControlId::HelpText1, line);
}

void Form1::Form_Unload() {
  try {
    WriteSettingsFile(SettingsPath(),
                      {state_.job.ProjectDir, state_.CommDir, state_.CommSettingsName});
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

void Form1::GetFile_Click() {
  OpenDialogRequest request;
  request.filters = FileFilters();
  request.selected_filter = 2;  // the raw observation files
  request.initial_dir = view_.Text(ControlId::file1);
  request.initial_name = state_.ChosenName;

  const std::optional<std::string> chosen = view_.ShowOpenDialog(request);
  if (!chosen) return;

  view_.SetText(ControlId::file1, *chosen);
  state_.job = DeriveJob(*chosen);
  const std::size_t sep = chosen->find_last_of("\\/");
  state_.ChosenName = sep == std::string::npos ? *chosen : chosen->substr(sep + 1);
  view_.SetText(ControlId::Suffix1, state_.job.RunSuffix);
  state_.CommentDelim = view_.Text(ControlId::CommentCode1);
  state_.CurveCode = view_.Text(ControlId::Curvecode1);
  // The job's files are not touched here: the conversion reads the raw files and
  // writes its outputs itself, so choosing a name never empties an earlier OBS file.
}

void Form1::Convert_Click() {
  if (busy_) return;

  RunOptions options;
  options.TrvWanted = !view_.IsSet(ControlId::OptionOBS);
  options.Unit = view_.IsSet(ControlId::EM1) ? "FEET" : "METERS";
  state_.CommentDelim = view_.Text(ControlId::CommentCode1);
  state_.CurveCode = view_.Text(ControlId::Curvecode1);
  options.CommentDelim = state_.CommentDelim;
  options.CurveCode = state_.CurveCode;
  options.PtPrefix = view_.Text(ControlId::Prefix1);
  options.RunSuffix = view_.Text(ControlId::Suffix1);

  if (state_.job.PfPath.empty()) {
    view_.ShowMessage(kNoSelectionMessage);
    return;
  }

  busy_ = true;
  view_.SetInputEnabled(false);
  WindowProgress progress(view_);
  try {
    const RunResult result = RunConversion(state_.job, options, progress, clock_);
    std::string message(kCompleteMessage);
    if (!result.warnings.empty()) message += "\n";
    for (const std::string& warning : result.warnings) message += "\n" + warning;
    view_.ShowMessage(message);
  } catch (const FileError& error) {
    ReportFileError(error);
  } catch (const std::exception& error) {
    // Anything else the run trips over is shown the same plain way; the window
    // stays usable for the next job.
    view_.ShowMessage(error.what());
  }
  view_.SetProgress(0);
  view_.SetText(ControlId::Plabel, "");
  busy_ = false;
  view_.SetInputEnabled(true);
}

void Form1::DownLoad_Click() {
  try {
    polnex::DownLoad({state_.CommDir, state_.CommSettingsName, state_.job.ProjectDir});
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

void Form1::EnterFeaturePage() {
  if (state_.job.PfPath.empty()) {
    view_.ShowMessage(kNoFeaturesMessage);
    return;
  }
  view_.ShowPage(2);
  // Rebuilt from the file on every visit: edits not saved with "Done" are dropped, and
  // the file is built from the point-name file the first time.
  WindowProgress progress(view_);
  std::vector<std::string> warnings;
  try {
    editor_.Load(state_.job.PfPath, FindJobFile(state_.job.CtxPath), state_.CommentDelim,
                 progress, warnings);
  } catch (const FileError& error) {
    view_.ShowFeatureGrid(editor_);
    ReportFileError(error);
    return;
  }
  view_.SetProgress(0);
  view_.SetText(ControlId::Plabel, "");
  view_.ShowFeatureGrid(editor_);
  if (!warnings.empty()) {
    std::string message;
    for (const std::string& warning : warnings) message += (message.empty() ? "" : "\n") + warning;
    view_.ShowMessage(message);
  }
}

void Form1::TabStrip1_Click(int tab) {
  switch (tab) {
    case 1:
      view_.ShowPage(1);
      // The file name box shows the last project folder again, as the settings file
      // holds it.
      try {
        view_.SetText(ControlId::file1, ReadSettingsFile(SettingsPath()).lines[0]);
      } catch (const FileError& error) {
        ReportFileError(error);
      }
      break;
    case 2: EnterFeaturePage(); break;
    case 3: view_.ShowPage(3); break;
    default: break;
  }
}

void Form1::ShowEditorBoxes() {
  view_.SetText(ControlId::GridLabel1, editor_.GridLabel1());
  view_.SetText(ControlId::GridText1, editor_.GridText1());
  view_.SetText(ControlId::ComText1, editor_.ComText1());
}

void Form1::PointGrid1_Click(int row) {
  editor_.PointGrid1_Click(row);
  ShowEditorBoxes();
  view_.ShowFeatureRow(editor_, editor_.Row());
}

void Form1::PointGrid1_MouseDown(int row, bool shift, bool ctrl, bool alt) {
  editor_.SetRow(row);
  editor_.PointGrid1_MouseDown(shift, ctrl, alt);
  // The boxes follow the row at once: a keystroke must never carry the texts of the
  // row chosen before into this one.
  editor_.PointGrid1_Click(editor_.Row());
  ShowEditorBoxes();
  view_.ShowFeatureRow(editor_, editor_.Row());
}

void Form1::GridText1_Change(const std::string& text) {
  editor_.GridText1_Change(text);
  view_.ShowFeatureRow(editor_, editor_.Row());
}

void Form1::ComText1_Change(const std::string& text) {
  editor_.ComText1_Change(text);
  view_.ShowFeatureRow(editor_, editor_.Row());
}

void Form1::Command1_Click() {
  try {
    editor_.Command1_Click(state_.job.FileStem);
  } catch (const FileError& error) {
    ReportFileError(error);
    return;
  }
  // The first page shows; the tab strip keeps its marked tab.
  view_.ShowPage(1);
}

void Form1::PointGrid1_HeadClick(int column) {
  if (column < 0 || column >= FeatureEditor::kColumns) return;
  if (editor_.SortColumn() != column) {
    editor_.SortBy(column, false);
  } else if (!editor_.SortDescending()) {
    editor_.SortBy(column, true);
  } else {
    editor_.ShowFileOrder();
  }
  view_.ShowFeatureGrid(editor_);
}

void Form1::ShowFileOrder() {
  editor_.ShowFileOrder();
  view_.ShowFeatureGrid(editor_);
}

std::optional<FeatureEditor::Match> Form1::FindNext(std::string_view text, bool case_sensitive) {
  const auto match = editor_.FindNext(text, case_sensitive);
  if (match) {
    ShowEditorBoxes();
    view_.ShowFeatureRow(editor_, match->row);
  }
  return match;
}

std::optional<FeatureEditor::Match> Form1::Replace(std::string_view text,
                                                   std::string_view replacement,
                                                   bool case_sensitive) {
  const int replaced_row = editor_.Row();
  const auto match = editor_.Replace(text, replacement, case_sensitive);
  // A replacement or a match is always in an entry's row; the spare row is never
  // searched, and its boxes keep what they show.
  if (editor_.Row() >= FeatureEditor::kFirstDataRow) ShowEditorBoxes();
  view_.ShowFeatureRow(editor_, replaced_row);
  if (match) view_.ShowFeatureRow(editor_, match->row);
  return match;
}

std::size_t Form1::ReplaceAll(std::string_view text, std::string_view replacement,
                              bool case_sensitive) {
  const std::size_t count = editor_.ReplaceAll(text, replacement, case_sensitive);
  if (count > 0) {
    if (editor_.Row() >= FeatureEditor::kFirstDataRow) ShowEditorBoxes();
    view_.ShowFeatureGrid(editor_);
  }
  return count;
}

}  // namespace polnex::shell
