#pragma once
// The main window on Qt: builds the controls from the control table, places them at
// their twips scaled so that every text shows in full at the platform's font, and
// forwards each event to Form1, which holds all the behaviour.

#include <QWidget>
#include <array>

#include "window/form1.h"
#include "window/layout.h"

class QMimeData;
class QTabWidget;

namespace polnex::shell {

class FeaturePage;

class MainWindow final : public QWidget, public Form1View {
 public:
  explicit MainWindow(Form1::Environment environment = {}, const Clock* clock = nullptr,
                      QWidget* parent = nullptr);

  Form1& Form() { return form_; }
  QWidget* Widget(ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
  QTabWidget* TabStrip() const;
  // The grid, the find dialog and the sort controls of the "Edit Features" page.
  FeaturePage* Features() const { return feature_page_; }
  // Pixels (device-independent) a twip is worth at the current font.
  double PixelsPerTwip() const { return layout_.PixelsPerTwip(); }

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Enter presses the focused button, in the file box takes the typed job, elsewhere
  // presses the page's default button.
  void keyPressEvent(QKeyEvent* event) override;
  // A job file dragged from a file manager.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void ConnectEvents();
  void SetTabOrder();
  void ApplyLayout();
  void PlaceControls();
  TextNeeds MeasureTexts() const;
  // The one local file of a drag, or an empty text.
  static QString DraggedFile(const QMimeData* data);

  std::array<QWidget*, kControlCount> widgets_{};
  FeaturePage* feature_page_ = nullptr;
  WindowLayout layout_{1.0 / 15.0};
  QSize default_size_;             // the window at its twips: the smallest it gets
  bool sized_ = false;             // the window has had its first size
  bool marking_tab_ = false;       // ShowPage marks the tab: not the user's click
  bool closing_ = false;           // Form1 has shut down: the close goes through
  bool filling_findings_ = false;  // the findings list is refilled: not the user's choice
  Form1 form_;
};

}  // namespace polnex::shell
