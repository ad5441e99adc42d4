#pragma once
// What the window's behaviour (Form1) needs from the screen: the controls' texts and
// states, message boxes, the file dialog, the progress display and the pages. A
// front end implements it with its toolkit; the tests implement it in memory.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/form1_controls.h"

namespace polnex {
class FeatureEditor;
}

namespace polnex::shell {
class JobCheckPage;
}

namespace polnex::shell {

// One entry of the file dialog's type list: what the user reads and the pattern it
// lists ("*.*" stands for every file).
struct FileFilter {
  std::string_view description;
  std::string_view pattern;
};

struct OpenDialogRequest {
  std::vector<FileFilter> filters;
  int selected_filter = 1;   // 1-based entry of `filters` shown first
  std::string initial_dir;   // the text of the file name box; empty: the dialog's default
  std::string initial_name;  // the name preselected in the dialog
  // Asked with the full path when the user accepts a name: an empty answer takes it,
  // any other text is shown in a message box and the dialog stays open for another
  // name (a wildcard pattern, or a folder that does not exist, cannot be a job).
  std::function<std::string(const std::string& path)> refusal;
};

// The Save dialog: it opens in `initial_dir` with `initial_name` in its name box and
// the entry `selected_filter` of its type list shown. A name typed without an
// extension takes the shown type's; an existing file is written over only once the
// user has said so in the dialog.
struct SaveDialogRequest {
  std::string title;  // the dialog's title bar
  std::vector<FileFilter> filters;
  int selected_filter = 1;  // 1-based entry of `filters` shown first
  std::string initial_dir;  // a folder; empty: the dialog's default
  std::string initial_name;
};

// The path the user accepted and the entry of the type list shown then (1-based).
struct SaveDialogAnswer {
  std::string path;
  int filter = 1;
};

// The answer to a question about unsaved work.
enum class SaveChoice { Save, DontSave, Cancel };

class Form1View {
 public:
  virtual ~Form1View() = default;

  // Text of a label, text box, button, option button or check box.
  virtual std::string Text(ControlId control) const = 0;
  virtual void SetText(ControlId control, std::string_view text) = 0;
  // Option button selected, check box checked.
  virtual bool IsSet(ControlId control) const = 0;
  // Selects an option button (the others of its frame are cleared) or sets a check box.
  virtual void SetChecked(ControlId control, bool set) = 0;
  // Appends one line to a list box.
  virtual void AddListItem(ControlId control, std::string_view text) = 0;

  // A modal message box titled "POLNEX" with an OK button only and no icon.
  virtual void ShowMessage(std::string_view text) = 0;
  // A modal question titled "POLNEX" with the buttons Save, Don't Save (only with
  // `can_discard`) and Cancel; closing it is Cancel.
  virtual SaveChoice AskToSave(std::string_view question, bool can_discard) = 0;
  // The modal Open dialog; the chosen path, or nothing when the user cancels. A name
  // that does not exist yet is accepted.
  virtual std::optional<std::string> ShowOpenDialog(const OpenDialogRequest& request) = 0;
  // The modal Save dialog; nothing when the user cancels.
  virtual std::optional<SaveDialogAnswer> ShowSaveDialog(const SaveDialogRequest& request) = 0;

  // The progress bar's value, 0 to 100.
  virtual void SetProgress(int percent) = 0;
  // Makes the page of tab 1, 2 or 3 the visible one and marks its tab in the tab
  // strip, so the marked tab is always the page that shows. Marking the tab here is
  // not a click: it must not come back as TabStrip1_Click.
  virtual void ShowPage(int page) = 0;
  // Gives the keyboard focus to a control (the first control of the tab order at
  // start, Convert after a conversion).
  virtual void SetFocus(ControlId control) = 0;
  // Closes the window for good: Form1 has done its shutdown (the settings file).
  // A close the user asked for during a conversion comes here once the run ends.
  virtual void CloseWindow() = 0;
  // While a conversion runs the user can change nothing and start nothing.
  virtual void SetInputEnabled(bool enabled) = 0;
  // Shows the changed texts and progress now, while a handler is still running. No
  // control takes input meanwhile (SetInputEnabled), but a request to close the
  // window must get through to Form1::Form_QueryUnload, which keeps it for the end
  // of the run: a close must never be dropped or held back until a message box that
  // then swallows it.
  virtual void Refresh() = 0;

  // A label showing `lead` and then a path. When the whole text is longer than the
  // label, the path is shortened in its middle (see ElidedPath) and the lead is kept.
  virtual void ShowPathText(ControlId control, std::string_view lead, std::string_view path) {
    SetText(control, std::string(lead) + std::string(path));
  }
  // The entries of the file box's drop-down list: the recent jobs, latest first.
  virtual void SetRecentJobs(const std::vector<std::string>& /*paths*/) {}

  // The point-feature grid of the "Edit Features" page shows `grid`: every row again
  // (after it was refilled, sorted or replaced in), or only the cells of `row`.
  // Either way the view marks the grid's current row.
  virtual void ShowFeatureGrid(const FeatureEditor& /*grid*/) {}
  virtual void ShowFeatureRow(const FeatureEditor& /*grid*/, int /*row*/) {}

  // The "Job Check" page shows `page` again: the findings list (its chosen line
  // marked), the chosen point's line and the drawing.
  virtual void ShowJobCheck(const JobCheckPage& /*page*/) {}
  // Only the drawing again: the view moved or zoomed, or another point was chosen.
  virtual void RepaintSketch(const JobCheckPage& /*page*/) {}
};

}  // namespace polnex::shell
