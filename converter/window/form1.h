#pragma once
// The main window's behaviour, free of any toolkit: the window state and the event
// handlers. The front end forwards the window's events here and shows what the
// handlers ask of it through Form1View.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"
#include "files/job.h"
#include "files/run.h"
#include "formats/number_text.h"
#include "window/feature_editor.h"
#include "window/form1_view.h"
#include "window/job_check_page.h"

namespace polnex::shell {

inline constexpr const char* kInstallDirVariable = "KYNE_POLNEX_DIR";

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

// Values that live as long as the window and are shared by its handlers.
struct WindowState {
  std::string InstallDir;               // from the environment, ending in a separator
  std::string CommDir;                  // settings line 2, carried unchanged
  std::string CommSettingsName;         // settings line 3, carried unchanged
  Job job;                              // the chosen job's paths; PfPath empty until a selection
  std::string CommentDelim;             // copies of the two field-code boxes, taken by a
  std::string CurveCode;                // selection and again by each conversion
  std::string ChosenName = "file.hvd";  // the file dialog's preselected name
  std::string ChosenPath;               // the chosen job's path as the file box shows it
  std::string LastProjectDir;           // settings line 1 as read at start-up
  bool SettingsFound = false;           // the settings file could be read at start-up
  bool SettingsRead = false;            // and it held all three lines
  std::vector<std::string> RecentJobs;  // the file box's list, the latest first
};

class Form1 {
 public:
  // Looks up an environment variable; empty when it is not set.
  using Environment = std::function<std::string(const std::string& name)>;

  // `environment` and `clock` default to the process environment and the system clock.
  explicit Form1(Form1View& view, Environment environment = {}, const Clock* clock = nullptr);

  void Form_Load();
  // Shutdown: rewrites the settings file, but only when start-up read it whole (the
  // program never creates it, and never hides a missing or short one behind a
  // blank one). Runs once; later calls do nothing.
  void Form_Unload();
  // The user asks to close the window. Returns true when the view may close it now
  // (Form_Unload has run). During a conversion it returns false and keeps the
  // request: when the run has ended, Form1 does the shutdown and asks the view to
  // CloseWindow().
  bool Form_QueryUnload();
  void GetFile_Click();
  // A file dropped onto the window: a job file (see IsJobFileName) is chosen as if it
  // had been picked in the file dialog; anything else is refused with a message.
  void Form_DragDrop(const std::string& path);
  // A job named outside the dialog (a dropped file, the recent jobs of the file
  // box's list, the command line): chosen with the dialog's checks.
  void OpenJob(const std::string& path);
  // Enter in the file box: a path typed there becomes the chosen job, with the
  // dialog's checks; a folder (or nothing) opens the dialog there.
  void file1_KeyReturn();
  // Enter with the focus on no button: the page's default button (see DefaultButton).
  void DefaultButton_Press();
  // The button Enter presses on the page that shows, when the focus is on no button:
  // Convert on the first page, Done on "Edit Features"; Form1 (none) elsewhere.
  ControlId DefaultButton() const;
  // Ctrl+Tab, Ctrl+PageDown (+1) and Ctrl+Shift+Tab, Ctrl+PageUp (-1): the next or
  // the previous page, round the tabs, as a click on its tab.
  void NextPage(int step);
  // F1: the help page.
  void ShowHelp();
  // A raw observation file by its name: ends in ".hvd", in any case.
  static bool IsJobFileName(std::string_view path);
  // Why a name accepted in the file dialog cannot name a job (wildcard characters,
  // no file name, a folder, a folder that does not exist), or empty when it can. A
  // name that does not exist yet in an existing folder can: the download writes it.
  static std::string JobNameRefusal(const std::string& path);
  void Convert_Click();
  void DownLoad_Click();
  void TabStrip1_Click(int tab);  // 1 to 4

  // The "Edit Features" page. Rows are the grid's: 1 the spare row, entries from 2.
  void PointGrid1_Click(int row);
  // A mouse press on `row`: the row becomes current and shows in the boxes, and with
  // Shift alone held it is blanked first.
  void PointGrid1_MouseDown(int row, bool shift, bool ctrl, bool alt);
  void GridText1_Change(const std::string& text);
  void ComText1_Change(const std::string& text);
  void Command1_Click();
  // A click on a column heading sorts the view by it: ascending, then descending,
  // then back to the file's order.
  void PointGrid1_HeadClick(int column);
  void ShowFileOrder();
  // Search and replace over descriptions and comments (see FeatureEditor).
  std::optional<FeatureEditor::Match> FindNext(std::string_view text, bool case_sensitive);
  std::optional<FeatureEditor::Match> Replace(std::string_view text, std::string_view replacement,
                                              bool case_sensitive);
  std::size_t ReplaceAll(std::string_view text, std::string_view replacement, bool case_sensitive);
  const FeatureEditor& Editor() const { return editor_; }

  // The "Job Check" page (form1_job_check.cpp). Its boxes set the check's tolerances
  // and where the first frame starts, for the page and for every conversion.
  void FitSketch_Click();
  void CheckJob_Click();
  // Writes the check report beside the job's outputs (STEM-check.txt).
  void SaveReport_Click();
  // Writes the job for other office software where the user chooses in the Save
  // dialog, whose type list picks the format (and the foot, the point names).
  void Export_Click();
  void Findings1_Click(int index);  // 0-based; -1: none
  // The drawing area's size, in pixels.
  void Sketch1_Resize(double width, double height);
  void Sketch1_MouseWheel(ScreenPoint at, double notches);
  void Sketch1_MouseDown(ScreenPoint at);
  void Sketch1_MouseMove(ScreenPoint at);
  void Sketch1_MouseUp(ScreenPoint at);
  // Opens the point's row on "Edit Features"; its Done comes back here.
  void Sketch1_DblClick(ScreenPoint at);
  // Returns false for a key the drawing does not use.
  bool Sketch1_KeyDown(SketchKey key);
  const JobCheckPage& CheckPage() const { return check_page_; }
  // The check's options as the page's boxes give them; nothing (after a message
  // saying which box) when one does not hold a number it can take.
  std::optional<CheckOptions> ReadCheckOptions();

  const WindowState& State() const { return state_; }
  // The page that shows: 1, 2 or 3.
  int Page() const { return page_; }
  std::string SettingsPath() const;
  // The options file beside the settings file.
  std::string OptionsPath() const;
  // A conversion is running: the front end must not close the window or start
  // another handler now.
  bool Busy() const { return busy_; }

  // The filter list of the file dialog.
  static const std::vector<FileFilter>& FileFilters();

  // One entry of the Export dialog's type list: a format with the kind of foot and the
  // point names it is written with.
  struct ExportChoice {
    std::string_view description;
    std::string_view pattern;
    ExportFormat format;
    FootKind foot = FootKind::kInternational;
    PointNaming naming = PointNaming::kPrefixed;
  };
  // The type list for a job in metres or in feet (the foot matters only in feet); the
  // first entry of each format writes it as polnex-convert --export does by default.
  static std::vector<ExportChoice> ExportChoices(bool metric);

 private:
  void ReportFileError(const FileError& error);
  void ChooseJob(const std::string& path);
  // A path typed into the file box taken as the chosen job, before Convert or
  // Download. False when it is refused (the message is shown) or nothing is chosen.
  bool TakeTypedJob();
  // Before the "Edit Features" page is left or its grid replaced: unsaved edits are
  // saved, dropped or kept as the user answers. False: stay (Cancel, or the save
  // failed).
  bool ConfirmLeavingEdits();
  // Writes the grid; false when the file could not be written (reported) or the
  // user did not confirm saving a file with no entry.
  bool SaveFeatures();
  void LoadOptions();
  void SaveOptions();
  void ShowPage(int page);
  void ShowFirstPage();
  void EnterFeaturePage();
  void ShowEditorBoxes();
  RunOptions ReadRunOptions();
  void EnterJobCheckPage();
  // Surveys the chosen job on disk (nothing converted) and shows the page for it.
  void SurveyChosenJob();
  void BuildCheckPage(std::shared_ptr<const JobSurvey> survey, const RunOptions& options);
  // A file the "Job Check" page writes (the check report, an export): the survey it was
  // written from, its path and what the message calls it; nothing when the user
  // cancelled. Throws FileError.
  struct PageFile {
    std::shared_ptr<const JobSurvey> survey;
    std::string path;
    std::string what;
  };
  using PageFileWriter = std::function<std::optional<PageFile>(
      const Job& job, const RunOptions& options, const CheckOptions& check)>;
  // Writes a file of the page for the job on disk with the boxes' options, then shows
  // the page for the survey it was written from and says where it went; a failure is
  // reported in one message.
  void WritePageFile(const PageFileWriter& write);

  Form1View& view_;
  Environment environment_;
  const Clock& clock_;
  WindowState state_;
  FeatureEditor editor_;
  std::string editor_stem_;  // the job whose point-feature file the grid shows
  JobCheckPage check_page_;
  bool editing_from_sketch_ = false;  // Done goes back to the "Job Check" page
  bool sketch_stale_ = false;         // the point-feature file was saved since it was built
  int page_ = 1;
  bool busy_ = false;
  bool close_requested_ = false;
  bool unloaded_ = false;
};

// The top-level error report: one sentence saying what could not be done to which
// path, with the system's reason and error number.
std::string ErrorReportText(const FileError& error);

// The completion message of a run: the warnings first when there are any, the first
// dozen of them listed, then the files written, each with its path and its number of
// records (lines).
std::string CompletionText(const RunResult& result);

}  // namespace polnex::shell
