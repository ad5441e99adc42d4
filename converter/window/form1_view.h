#pragma once
// What the window's behaviour (Form1) needs from the screen: the controls' texts and
// states, message boxes, the file dialog, the progress display and the pages. A
// front end implements it with its toolkit; the tests implement it in memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/form1_controls.h"

namespace polnex {
class FeatureEditor;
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
  int selected_filter = 1;      // 1-based entry of `filters` shown first
  std::string initial_dir;      // the text of the file name box; empty: the dialog's default
  std::string initial_name;     // the name preselected in the dialog
};

class Form1View {
 public:
  virtual ~Form1View() = default;

  // Text of a label, text box, button, option button or check box.
  virtual std::string Text(ControlId control) const = 0;
  virtual void SetText(ControlId control, std::string_view text) = 0;
  // Option button selected, check box checked.
  virtual bool IsSet(ControlId control) const = 0;
  // Appends one line to a list box.
  virtual void AddListItem(ControlId control, std::string_view text) = 0;

  // A modal message box titled "POLNEX" with an OK button only and no icon.
  virtual void ShowMessage(std::string_view text) = 0;
  // The modal Open dialog; the chosen path, or nothing when the user cancels. A name
  // that does not exist yet is accepted.
  virtual std::optional<std::string> ShowOpenDialog(const OpenDialogRequest& request) = 0;

  // The progress bar's value, 0 to 100.
  virtual void SetProgress(int percent) = 0;
  // Makes the page of tab 1, 2 or 3 the visible one; the tab strip's marked tab is
  // the user's and is not changed here.
  virtual void ShowPage(int page) = 0;
  // While a conversion runs the user can change nothing and start nothing.
  virtual void SetInputEnabled(bool enabled) = 0;
  // Shows the changed texts and progress now, while a handler is still running,
  // without taking any input from the user.
  virtual void Refresh() = 0;

  // The point-feature grid of the "Edit Features" page shows `grid`: every row again
  // (after it was refilled, sorted or replaced in), or only the cells of `row`.
  // Either way the view marks the grid's current row.
  virtual void ShowFeatureGrid(const FeatureEditor& /*grid*/) {}
  virtual void ShowFeatureRow(const FeatureEditor& /*grid*/, int /*row*/) {}
};

}  // namespace polnex::shell
