#pragma once
// The main window on Win32: the system's own controls, built from the control table
// and placed at their twips, converted with the display's DPI and made larger only
// where a text in the dialog font would not show in full. Every event goes to Form1,
// which holds all the behaviour; this class only shows what Form1 asks of it.
//
// The pages are frames laid over the tab strip: each frame is a container window
// holding its controls, so the dialog manager walks them in the table's order (Tab,
// access keys, Enter on the page's default button).

#include <windows.h>
#include <commdlg.h>

#include <array>
#include <memory>
#include <string>

#include "window/form1.h"
#include "window/layout.h"

namespace polnex::shell {

class FeaturePage;

// The Win32 control id of a control of the table; the window itself has none.
int ControlNumber(ControlId id);

class MainWindow final : public Form1View {
 public:
  // `environment` and `clock` as Form1 takes them. The window is created hidden.
  explicit MainWindow(HINSTANCE instance, Form1::Environment environment = {},
                      const Clock* clock = nullptr);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  Form1& Form() { return form_; }
  const Form1& Form() const { return form_; }
  HWND Handle() const { return hwnd_; }
  HWND Control(ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }
  FeaturePage& Features() { return *feature_page_; }
  // Pixels a twip is worth on this display with this font.
  double PixelsPerTwip() const { return layout_.PixelsPerTwip(); }
  int Dpi() const { return dpi_; }

  // Runs the window's messages until it is closed (the program's message loop).
  int RunMessageLoop();
  // One message through the dialog manager and the find dialog; false for WM_QUIT.
  bool HandleMessage(MSG& msg);

  // Form1View.
  std::string Text(ControlId control) const override;
  void SetText(ControlId control, std::string_view text) override;
  bool IsSet(ControlId control) const override;
  void SetChecked(ControlId control, bool set) override;
  SaveChoice AskToSave(std::string_view question, bool can_discard) override;
  void ShowPathText(ControlId control, std::string_view lead, std::string_view path) override;
  void SetRecentJobs(const std::vector<std::string>& paths) override;
  void AddListItem(ControlId control, std::string_view text) override;
  void ShowMessage(std::string_view text) override;
  std::optional<std::string> ShowOpenDialog(const OpenDialogRequest& request) override;
  std::optional<SaveDialogAnswer> ShowSaveDialog(const SaveDialogRequest& request) override;
  void SetProgress(int percent) override;
  void ShowPage(int page) override;
  void SetFocus(ControlId control) override;
  void CloseWindow() override;
  void SetInputEnabled(bool enabled) override;
  void Refresh() override;
  void ShowFeatureGrid(const FeatureEditor& grid) override;
  void ShowFeatureRow(const FeatureEditor& grid, int row) override;
  void ShowJobCheck(const JobCheckPage& page) override;
  void RepaintSketch(const JobCheckPage& page) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // The common dialog, Open or Save (`save`), over `dialog` with its flags set: the
  // type list, the name and the folder filled in. The accepted path, or nothing after
  // Cancel (with a message when the dialog could not be shown); `dialog` then holds
  // the type the user left shown (nFilterIndex).
  std::optional<std::string> RunFileDialog(OPENFILENAMEA& dialog,
                                           const std::vector<FileFilter>& filters,
                                           int selected_filter, const std::string& initial_name,
                                           const std::string& initial_dir, bool save);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(int id, int code, HWND from);
  LRESULT OnNotify(const NMHDR& header);
  void OnClose();
  // The window's own keys (Enter, the page keys, F1); true when the key was used.
  bool OnKey(const MSG& msg);

  void BuildControls();
  void AddTooltips();
  void ApplyLayout();
  void PlaceControls();
  TextNeeds MeasureTexts() const;

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  std::array<HWND, kControlCount> frame_borders_{};  // each frame's border and caption
  HFONT font_ = nullptr;                             // the dialog font at this DPI
  HFONT bold_font_ = nullptr;                        // the same, bold: the sketch's title
  HFONT convert_font_ = nullptr;                     // the Convert button's larger bold caption
  int dpi_ = 96;
  WindowLayout layout_{1.0 / 15.0};
  int page_ = 1;
  SIZE default_client_{0, 0};  // the drawn size of the client area, and of the window
  SIZE default_outer_{0, 0};
  bool setting_text_ = false;  // the window itself fills a box: no change event
  HWND focus_before_run_ = nullptr;
  HWND last_focus_ = nullptr;  // the control that had the focus when the window lost it
  int tab_at_press_ = -1;      // the marked tab when a press on the strip began
  std::unique_ptr<FeaturePage> feature_page_;
  Form1 form_;

  friend class FeaturePage;
};

}  // namespace polnex::shell
