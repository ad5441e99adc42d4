#pragma once
// The main window's behaviour, free of any toolkit: the window state and the event
// handlers. The front end forwards the window's events here and shows what the
// handlers ask of it through Form1View.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_error.h"
#include "files/job.h"
#include "formats/number_text.h"
#include "window/feature_editor.h"
#include "window/form1_view.h"

namespace polnex::shell {

inline constexpr const char* kInstallDirVariable = "KYNE_POLNEX_DIR";

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

// Values that live as long as the window and are shared by its handlers.
struct WindowState {
  std::string InstallDir;        // from the environment, ending in a separator
  std::string CommDir;           // settings line 2, carried unchanged
  std::string CommSettingsName;  // settings line 3, carried unchanged
  Job job;                       // the chosen job's paths; PfPath empty until a selection
  std::string CommentDelim;       // copies of the two field-code boxes, taken by a
  std::string CurveCode;          // selection and again by each conversion
  std::string ChosenName = "file.hvd";  // the file dialog's preselected name
};

class Form1 {
 public:
  // Looks up an environment variable; empty when it is not set.
  using Environment = std::function<std::string(const std::string& name)>;

  // `environment` and `clock` default to the process environment and the system clock.
  explicit Form1(Form1View& view, Environment environment = {}, const Clock* clock = nullptr);

  void Form_Load();
  void Form_Unload();
  void GetFile_Click();
  void Convert_Click();
  void DownLoad_Click();
  void TabStrip1_Click(int tab);  // 1, 2 or 3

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

  const WindowState& State() const { return state_; }
  std::string SettingsPath() const;
  // A conversion is running: the front end must not close the window or start
  // another handler now.
  bool Busy() const { return busy_; }

  // The filter list of the file dialog.
  static const std::vector<FileFilter>& FileFilters();

 private:
  void ReportFileError(const FileError& error);
  void EnterFeaturePage();
  void ShowEditorBoxes();

  Form1View& view_;
  Environment environment_;
  const Clock& clock_;
  WindowState state_;
  FeatureEditor editor_;
  bool busy_ = false;
};

// The top-level error report: the platform's error number and text, then what was
// being done to which path.
std::string ErrorReportText(const FileError& error);

}  // namespace polnex::shell
