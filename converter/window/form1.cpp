#include "window/form1.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <sys/stat.h>

#include "core/progress.h"
#include "core/run_options.h"
#include "files/file_io.h"
#include "files/run.h"
#include "formats/ansi_text.h"
#include "survey/finding_text.h"
#include "window/download_launcher.h"
#include "window/help_text.h"
#include "window/options_file.h"
#include "window/settings_file.h"

namespace polnex::shell {

namespace {

constexpr std::string_view kNoVariableMessage =
    "The POLNEX environment variable is not set.  The variable should be "
    "KYNE_POLNEX_DIR={install path}";
constexpr std::string_view kNoSelectionMessage = "Must Select a file before you can convert!";
constexpr std::string_view kNoDownloadSelectionMessage =
    "Must Select a file before you can download!";
constexpr std::string_view kCompleteMessage = "The File Conversion is Complete";
constexpr std::string_view kNoFeaturesMessage =
    "Cannot view the data without converting it first. ^_^";

// What the settings file's three lines hold, for the messages about it.
constexpr std::string_view kSettingsLines =
    "It must hold three lines: the last project folder, the folder of the "
    "communications program, and the name of that program's settings file there "
    "(normally server.pvx).";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The reason of a failed file operation as the file edge words it, with its number.
std::string SystemReason(const FileError& error) {
  return error.Reason() + " (error " + std::to_string(error.ErrorNumber()) + ")";
}

// A message's first letter as a capital: a warning written to stand inside a list
// ("no point-name file ...") also opens a message box of its own.
std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The file name of a path, without its folder.
std::string FileNameOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The number of lines of a text file just written; nothing when it cannot be read.
std::optional<std::size_t> LineCount(const std::string& path) {
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  } catch (const FileError&) {
    return std::nullopt;
  }
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The most warnings a message box lists one by one; the rest are counted.
constexpr std::size_t kListedWarnings = 12;

// A folder at `path`; a trailing separator is allowed (a drive's root keeps its own).
bool IsFolder(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') &&
         !(path.size() == 3 && path[1] == ':')) {
    path.pop_back();
  }
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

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
  std::string text = Capitalised(error.what());
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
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
  // values it did hold. Shutdown leaves such a file alone: the user must see the
  // fault again on the next start rather than find a blank file in its place.
  try {
    const Settings settings = ReadSettingsFile(SettingsPath());
    state_.LastProjectDir = settings.lines[0];
    state_.CommDir = settings.lines[1];
    state_.CommSettingsName = settings.lines[2];
    state_.SettingsFound = true;
    state_.SettingsRead = settings.lines_read == 3;
    if (!state_.SettingsRead) {
      view_.ShowMessage("The settings file " + Quoted(SettingsPath()) + " holds only " +
                        Counted(static_cast<std::size_t>(settings.lines_read), "line", "lines") +
                        ". " + std::string(kSettingsLines) +
                        " The program leaves the file as it is.");
    }
  } catch (const FileError& error) {
    view_.ShowMessage("Cannot read the settings file " + Quoted(SettingsPath()) + ": " +
                      SystemReason(error) + ". " + std::string(kSettingsLines) +
                      " The program does not create it; make it before the next start.");
  }
  view_.SetText(ControlId::file1, state_.LastProjectDir);
  LoadOptions();

  ShowPage(1);
  for (std::string_view line : HelpLines()) view_.AddListItem(ControlId::HelpText1, line);
  // The first control of the tab order, so Enter opens the file dialog at once.
  view_.SetFocus(ControlId::GetFile);
}

void Form1::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The options live beside the settings file, in the folder start-up found it in.
  if (state_.SettingsFound) SaveOptions();
  if (!state_.SettingsRead) return;
  // Without a job chosen in this run, line 1 keeps the folder read at start-up.
  const std::string& last_dir =
      state_.job.PfPath.empty() ? state_.LastProjectDir : state_.job.ProjectDir;
  try {
    WriteSettingsFile(SettingsPath(), {last_dir, state_.CommDir, state_.CommSettingsName});
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

bool Form1::Form_QueryUnload() {
  if (busy_) {
    close_requested_ = true;
    return false;
  }
  if (!ConfirmLeavingEdits()) return false;
  Form_Unload();
  return true;
}

std::string Form1::OptionsPath() const { return state_.InstallDir + kOptionsFileName; }

void Form1::LoadOptions() {
  std::optional<WindowOptions> options;
  try {
    options = ReadOptionsFile(OptionsPath());
  } catch (const FileError& error) {
    ReportFileError(error);
  }
  if (!options) return;
  view_.SetChecked(options->metric ? ControlId::EM2 : ControlId::EM1, true);
  view_.SetText(ControlId::Prefix1, options->prefix);
  view_.SetText(ControlId::Curvecode1, options->curve_code);
  view_.SetText(ControlId::CommentCode1, options->comment_delimiter);
  view_.SetChecked(ControlId::OptionOBS, options->obs_only);
  state_.RecentJobs = options->recent_jobs;
  view_.SetRecentJobs(state_.RecentJobs);
}

void Form1::SaveOptions() {
  WindowOptions options;
  options.metric = view_.IsSet(ControlId::EM2);
  options.prefix = view_.Text(ControlId::Prefix1);
  options.curve_code = view_.Text(ControlId::Curvecode1);
  options.comment_delimiter = view_.Text(ControlId::CommentCode1);
  options.obs_only = view_.IsSet(ControlId::OptionOBS);
  options.recent_jobs = state_.RecentJobs;
  try {
    WriteOptionsFile(OptionsPath(), options);
  } catch (const FileError& error) {
    ReportFileError(error);
  }
}

bool Form1::IsJobFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".hvd";
  if (path.size() <= kExtension.size()) return false;
  const std::string_view ext = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] - 'A' + 'a') : ext[i];
    if (c != kExtension[i]) return false;
  }
  const char before = path[path.size() - kExtension.size() - 1];
  return before != '/' && before != '\\';
}

std::string Form1::JobNameRefusal(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/");
  const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  const std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
  if (name.find_first_of("*?") != std::string::npos) {
    return Quoted(name) + " is a pattern, not a file name. Type the name of the job's raw file.";
  }
  if (name.empty() || IsFolder(path)) {
    return Quoted(path) + " is a folder. Choose or type the name of the job's raw file in it.";
  }
  if (!folder.empty() && !IsFolder(folder)) {
    return "The folder " + Quoted(folder) +
           " does not exist. Choose an existing folder for the job.";
  }
  return {};
}

void Form1::GetFile_Click() {
  if (!ConfirmLeavingEdits()) return;
  OpenDialogRequest request;
  request.filters = FileFilters();
  request.selected_filter = 2;  // the raw observation files
  // The dialog opens where the file box points: its folder, and the name typed there.
  const std::string box = view_.Text(ControlId::file1);
  request.initial_dir = box;
  const std::string typed_name = FileNameOf(box);
  request.initial_name = !typed_name.empty() && !IsFolder(box) ? typed_name : state_.ChosenName;
  request.refusal = &JobNameRefusal;

  // A view whose dialog cannot refuse a name itself gets the same answer afterwards,
  // and the dialog again.
  for (;;) {
    const std::optional<std::string> chosen = view_.ShowOpenDialog(request);
    if (!chosen) return;
    const std::string refusal = JobNameRefusal(*chosen);
    if (refusal.empty()) {
      ChooseJob(*chosen);
      return;
    }
    view_.ShowMessage(refusal);
  }
}

void Form1::Form_DragDrop(const std::string& path) {
  if (busy_) return;
  if (!IsJobFileName(path)) {
    view_.ShowMessage(Quoted(path) + " is not a raw observation file (.hvd).");
    return;
  }
  OpenJob(path);
}

void Form1::OpenJob(const std::string& path) {
  if (busy_) return;
  const std::string refusal = JobNameRefusal(path);
  if (!refusal.empty()) {
    view_.ShowMessage(refusal);
    return;
  }
  if (!ConfirmLeavingEdits()) return;
  ChooseJob(path);
}

bool Form1::TakeTypedJob() {
  const std::string box = view_.Text(ControlId::file1);
  if (!state_.job.PfPath.empty() && box == state_.ChosenPath) return true;
  // A folder (the one line 1 brought back, or the job's own) names no job: the
  // chosen one stays, and the box shows it again.
  if (box.empty() || IsFolder(box) || FileNameOf(box).empty()) {
    if (state_.job.PfPath.empty()) return false;
    view_.SetText(ControlId::file1, state_.ChosenPath);
    return true;
  }
  const std::string refusal = JobNameRefusal(box);
  if (!refusal.empty()) {
    view_.ShowMessage(refusal);
    return false;
  }
  if (!ConfirmLeavingEdits()) return false;
  ChooseJob(box);
  return true;
}

void Form1::file1_KeyReturn() {
  if (busy_) return;
  const std::string box = view_.Text(ControlId::file1);
  if (box.empty() || IsFolder(box) || FileNameOf(box).empty()) {
    GetFile_Click();
    return;
  }
  TakeTypedJob();
}

ControlId Form1::DefaultButton() const {
  switch (page_) {
    case 1: return ControlId::Convert;
    case 2: return ControlId::Command1;
    case 4: return ControlId::CheckJob;  // a tolerance typed, Enter checks with it
    default: return ControlId::Form1;
  }
}

void Form1::DefaultButton_Press() {
  if (busy_) return;
  switch (DefaultButton()) {
    case ControlId::Convert: Convert_Click(); break;
    case ControlId::Command1: Command1_Click(); break;
    case ControlId::CheckJob: CheckJob_Click(); break;
    default: break;
  }
}

void Form1::NextPage(int step) {
  if (busy_) return;
  TabStrip1_Click(((page_ - 1 + step) % kPageCount + kPageCount) % kPageCount + 1);
}

void Form1::ShowHelp() {
  if (busy_ || page_ == 3) return;
  TabStrip1_Click(3);
}

bool Form1::ConfirmLeavingEdits() {
  if (page_ != 2 || !editor_.Modified()) return true;
  const std::string question = "Save the changes to " + FileNameOf(editor_stem_ + ".pf") + "?";
  switch (view_.AskToSave(question, true)) {
    case SaveChoice::Save: return SaveFeatures();
    case SaveChoice::DontSave: editor_.Discard(); return true;
    case SaveChoice::Cancel: break;
  }
  return false;
}

bool Form1::SaveFeatures() {
  // A page that showed no point-feature file (nothing downloaded yet) has nothing to
  // save; an empty file written now would wipe every description from the next
  // conversion without a word.
  if (!editor_.ShowsFile() || editor_.Entries().empty()) return true;
  if (editor_.ErasesEveryEntry()) {
    const std::string question =
        "Every row of " + FileNameOf(editor_stem_ + ".pf") +
        " is blank now. Save it without any point feature? The next conversion will then "
        "have no descriptions, comments or chains.";
    if (view_.AskToSave(question, false) != SaveChoice::Save) return false;
  }
  try {
    // Into the file the grid was read from: a job chosen meanwhile (a file dropped on
    // the window) must not receive another job's points.
    editor_.Command1_Click(editor_stem_);
  } catch (const FileError& error) {
    ReportFileError(error);
    return false;
  }
  // The sketch shows the descriptions it was built with: built again when next shown.
  sketch_stale_ = true;
  return true;
}

void Form1::ChooseJob(const std::string& chosen) {
  view_.SetText(ControlId::file1, chosen);
  state_.job = DeriveJob(chosen);
  state_.ChosenPath = chosen;
  state_.ChosenName = FileNameOf(chosen);
  // The title bar names the job, as a document window names its document.
  view_.SetText(ControlId::Form1,
                state_.ChosenName + " - " + std::string(Entry(ControlId::Form1).text));
  RememberJob(state_.RecentJobs, chosen);
  view_.SetRecentJobs(state_.RecentJobs);
#ifdef _WIN32
  view_.SetText(ControlId::Suffix1, state_.job.RunSuffix);
#else
  // A file name here is UTF-8; the run suffix goes into the outputs, which are
  // Windows-1252 like every text the window gives the conversion.
  view_.SetText(ControlId::Suffix1, ToWindows1252(state_.job.RunSuffix));
#endif
  state_.CommentDelim = view_.Text(ControlId::CommentCode1);
  state_.CurveCode = view_.Text(ControlId::Curvecode1);
  // The job's files are not touched here: the conversion reads the raw files and
  // writes its outputs itself, so choosing a name never empties an earlier OBS file.
}

std::string CompletionText(const RunResult& result) {
  std::string message(kCompleteMessage);
  // The warnings come first: a job cut short by a failed download is complete only
  // in name, and the user must read that before the list of files.
  if (!result.warnings.empty()) {
    message += ", with " + Counted(result.warnings.size(), "warning", "warnings") + ":";
    const std::size_t listed = std::min(result.warnings.size(), kListedWarnings);
    for (std::size_t i = 0; i < listed; ++i) message += "\n" + Capitalised(result.warnings[i]);
    if (listed < result.warnings.size()) {
      message += "\n... and " + std::to_string(result.warnings.size() - listed) + " more.";
    }
  }
  // Then the field mistakes the job check found, numbered as its report numbers them.
  if (const std::size_t count = result.FindingCount(); count > 0) {
    message += std::string(result.warnings.empty() ? ", with " : "\n\nand ") +
               Counted(count, "finding", "findings") + " of the job check:";
    const std::size_t listed = std::min(count, kListedWarnings);
    for (std::size_t i = 0; i < listed; ++i)
      message += "\n" + FindingLine(result.survey->findings[i]);
    if (listed < count) message += "\n... and " + std::to_string(count - listed) + " more.";
  }
  if (!result.written.empty()) {
    message += "\n\nFiles written:";
    for (const std::string& path : result.written) {
      message += "\n" + path;
      if (const auto lines = LineCount(path))
        message += " (" + Counted(*lines, "record", "records") + ")";
    }
  }
  return message;
}

RunOptions Form1::ReadRunOptions() {
  RunOptions options;
  options.TrvWanted = !view_.IsSet(ControlId::OptionOBS);
  options.Unit = view_.IsSet(ControlId::EM1) ? DistanceUnit::kFeet : DistanceUnit::kMeters;
  state_.CommentDelim = view_.Text(ControlId::CommentCode1);
  state_.CurveCode = view_.Text(ControlId::Curvecode1);
  options.CommentDelim = state_.CommentDelim;
  options.CurveCode = state_.CurveCode;
  options.PtPrefix = view_.Text(ControlId::Prefix1);
  options.RunSuffix = view_.Text(ControlId::Suffix1);
  return options;
}

void Form1::Convert_Click() {
  if (busy_) return;
  if (!ConfirmLeavingEdits()) return;
  // A path typed into the file box is the job to convert.
  if (!TakeTypedJob()) {
    if (state_.job.PfPath.empty()) view_.ShowMessage(kNoSelectionMessage);
    return;
  }
  // Read once the job is taken: a typed job's name gives the run suffix.
  const RunOptions options = ReadRunOptions();
  CheckRequest check;
  if (const std::optional<CheckOptions> tolerances = ReadCheckOptions()) {
    check.options = *tolerances;
  } else {
    return;
  }

  busy_ = true;
  view_.SetInputEnabled(false);
  WindowProgress progress(view_);
  try {
    const RunResult result = RunConversion(state_.job, options, progress, clock_, check);
    // The page shows the job as this run found it, the next time it is looked at.
    if (result.survey) BuildCheckPage(result.survey, options);
    view_.ShowMessage(CompletionText(result));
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
  if (close_requested_) {
    // The user closed the window while the run went on.
    Form_Unload();
    view_.CloseWindow();
    return;
  }
  view_.SetFocus(ControlId::Convert);
}

void Form1::DownLoad_Click() {
  if (!TakeTypedJob()) {
    if (state_.job.PfPath.empty()) view_.ShowMessage(kNoDownloadSelectionMessage);
    return;
  }
  // The communications program's folder and settings name come from the settings
  // file; without them there is nothing to copy or start.
  if (!state_.SettingsFound) {
    view_.ShowMessage("Cannot start the download: the settings file " + Quoted(SettingsPath()) +
                      " could not be read at start-up. Its line 2 names the folder of the "
                      "communications program, line 3 that program's settings file.");
    return;
  }
  if (state_.CommDir.empty() || state_.CommSettingsName.empty()) {
    const bool dir = state_.CommDir.empty();
    view_.ShowMessage("Cannot start the download: line " + std::string(dir ? "2" : "3") +
                      " of the settings file " + Quoted(SettingsPath()) + " is empty. " +
                      (dir ? "It must name the folder of the communications program."
                           : "It must name the communications program's settings file "
                             "(normally server.pvx)."));
    return;
  }
  const DownloadSettings settings{state_.CommDir, state_.CommSettingsName, state_.job.ProjectDir};
  const std::string program = DownloadPathsFor(settings).Program;
  try {
    polnex::DownLoad(settings);
  } catch (const FileError& error) {
    // The label must not go on telling of an earlier start.
    view_.ShowPathText(ControlId::Plabel, "Communications program not started: ", program);
    ReportFileError(error);
    return;
  }
  view_.ShowPathText(ControlId::Plabel, "Communications program started: ", program);
}

void Form1::ShowPage(int page) {
  page_ = page;
  view_.ShowPage(page);
}

void Form1::EnterFeaturePage() {
  // Entering the page again rebuilds the grid from the file.
  if (!ConfirmLeavingEdits()) return;
  if (state_.job.PfPath.empty()) {
    view_.ShowMessage(kNoFeaturesMessage);
    // The page that was showing stays, and its tab is marked again.
    ShowPage(page_);
    return;
  }
  ShowPage(2);
  // Rebuilt from the file on every visit: edits not saved with "Done" are dropped, and
  // the file is built from the point-name file the first time.
  WindowProgress progress(view_);
  std::vector<std::string> warnings;
  std::optional<FileError> failure;
  try {
    // The job as its files are named on disk: a job chosen as sr12-a.hvd edits the
    // user's SR12-A.pf, the same file the conversion reads, never a new one beside it.
    const Job on_disk = FindJobOnDisk(state_.job);
    editor_stem_ = on_disk.FileStem;
    editor_.Load(on_disk.PfPath, on_disk.CtxPath, state_.CommentDelim, progress, warnings);
  } catch (const FileError& error) {
    failure = error;
  }
  // The page is laid out the same way whether or not the files could be read.
  view_.SetProgress(0);
  view_.SetText(ControlId::Plabel, "");
  ShowEditorBoxes();
  view_.ShowFeatureGrid(editor_);
  if (failure) {
    ReportFileError(*failure);
    return;
  }
  if (!warnings.empty()) {
    std::string message;
    for (const std::string& warning : warnings)
      message += (message.empty() ? "" : "\n") + Capitalised(warning);
    view_.ShowMessage(message);
  }
}

void Form1::TabStrip1_Click(int tab) {
  if (tab != 2 && !ConfirmLeavingEdits()) {
    // The user stays with the edits: the tab of the page that shows is marked again.
    ShowPage(page_);
    return;
  }
  // A page chosen by its tab: Done on the feature page goes back to the first page.
  editing_from_sketch_ = false;
  switch (tab) {
    case 1: ShowFirstPage(); break;
    case 2: EnterFeaturePage(); break;
    case 3: ShowPage(3); break;
    case 4: EnterJobCheckPage(); break;
    default: break;
  }
}

void Form1::ShowFirstPage() {
  ShowPage(1);
  // The file name box shows the chosen job, the one Convert converts; before any
  // choice the folder read from line 1 at start-up.
  view_.SetText(ControlId::file1,
                state_.job.PfPath.empty() ? state_.LastProjectDir : state_.ChosenPath);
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
  if (!SaveFeatures()) return;
  if (editing_from_sketch_) {
    // Back to the sketch the edit came from, its chains and labels rebuilt from the
    // descriptions just saved.
    editing_from_sketch_ = false;
    EnterJobCheckPage();
    return;
  }
  ShowFirstPage();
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
