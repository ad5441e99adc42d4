#include "window/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "window/help_text.h"
#include "window/qt/feature_page.h"
#include "window/qt/qt_text.h"
#include "window/qt/sketch_view.h"

namespace polnex::shell {

namespace {

QString ToQt(std::string_view text) { return FromSystemText(text); }

// The controls whose texts go into the outputs, or come from the job's files.
bool HoldsOutputText(ControlId id) {
  switch (id) {
    case ControlId::Prefix1:
    case ControlId::Curvecode1:
    case ControlId::Suffix1:
    case ControlId::CommentCode1:
    case ControlId::GridLabel1:
    case ControlId::GridText1:
    case ControlId::ComText1:
    case ControlId::PointInfo1: return true;
    default: return false;
  }
}

QString ToQt(ControlId id, std::string_view text) {
  return HoldsOutputText(id) ? FromWindows1252(text) : FromSystemText(text);
}
std::string FromQt(ControlId id, const QString& text) {
  return HoldsOutputText(id) ? ToWindows1252(text) : ToSystemText(text);
}

// The file dialog, which turns down a name that cannot be a job and stays open.
class JobFileDialog final : public QFileDialog {
 public:
  JobFileDialog(QWidget* parent, std::function<std::string(const std::string&)> refusal)
      : QFileDialog(parent), refusal_(std::move(refusal)) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder is opened, as the dialog does on its own.
    if (refusal_ && !files.isEmpty() && !QFileInfo(files.first()).isDir()) {
      const std::string refusal = refusal_(ToSystemText(QDir::toNativeSeparators(files.first())));
      if (!refusal.empty()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("POLNEX"), ToQt(refusal),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  std::function<std::string(const std::string&)> refusal_;
};

// The Convert caption: bold, and larger than the font the twips were laid out for.
QFont ConvertFont(const QFont& base) {
  QFont font = base;
  font.setBold(true);
  if (base.pointSizeF() > 0) {
    font.setPointSizeF(base.pointSizeF() * kConvertCaptionRatio);
  } else {
    font.setPixelSize(static_cast<int>(std::lround(base.pixelSize() * kConvertCaptionRatio)));
  }
  return font;
}

Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlign::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// A file dialog's type list: each entry's description with its pattern behind it.
QStringList NameFilters(const std::vector<FileFilter>& filters) {
  QStringList names;
  for (const FileFilter& filter : filters) {
    // "*.*" means every file; here a name without a dot would not match it.
    const QString pattern = filter.pattern == "*.*" ? QStringLiteral("*") : ToQt(filter.pattern);
    names << ToQt(filter.description) + " (" + pattern + ")";
  }
  return names;
}

// The file a dialog was accepted with, as the system names it; none when cancelled.
std::optional<std::string> ChosenPath(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
  return ToSystemText(QDir::toNativeSeparators(chosen.first()));
}

}  // namespace

MainWindow::MainWindow(Form1::Environment environment, const Clock* clock, QWidget* parent)
    : QWidget(parent), form_(*this, std::move(environment), clock) {
  BuildControls();
  feature_page_ = new FeaturePage(form_, Widget(ControlId::Frame3), Widget(ControlId::PointGrid1),
                                  static_cast<QLineEdit*>(Widget(ControlId::GridText1)),
                                  static_cast<QLineEdit*>(Widget(ControlId::ComText1)),
                                  static_cast<QPushButton*>(Widget(ControlId::Command1)),
                                  static_cast<QPushButton*>(Widget(ControlId::FindFeatures)),
                                  static_cast<QPushButton*>(Widget(ControlId::FileOrder)));
  ApplyLayout();
  ConnectEvents();
  SetTabOrder();
  setAcceptDrops(true);

  // Each box's caption carries its access key.
  static_cast<QLabel*>(Widget(ControlId::GridTextLabel1))->setBuddy(Widget(ControlId::GridText1));
  static_cast<QLabel*>(Widget(ControlId::ComTextLabel1))->setBuddy(Widget(ControlId::ComText1));
}

void MainWindow::SetTabOrder() {
  // Each page's controls in reading order, then the tab strip: the first control of
  // the first page (Filename) is the first of the window. Hidden pages are skipped.
  const ControlId order[] = {ControlId::GetFile,    ControlId::file1,     ControlId::DownLoad,
                             ControlId::EM1,        ControlId::EM2,       ControlId::Prefix1,
                             ControlId::Curvecode1, ControlId::Suffix1,   ControlId::CommentCode1,
                             ControlId::Convert,    ControlId::OptionOBS, ControlId::GridText1,
                             ControlId::ComText1};
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* next) {
    if (previous) QWidget::setTabOrder(previous, next);
    previous = next;
  };
  for (ControlId id : order) chain(Widget(id));
  chain(feature_page_->Table());
  chain(feature_page_->FindButton());
  chain(Widget(ControlId::Command1));
  chain(feature_page_->FileOrderButton());
  chain(Widget(ControlId::HelpText1));
  for (ControlId id :
       {ControlId::Sketch1, ControlId::Findings1, ControlId::DupTol1, ControlId::RecipDist1,
        ControlId::RecipZenith1, ControlId::RecipElev1, ControlId::BsDist1, ControlId::Closure1,
        ControlId::StartN1, ControlId::StartE1, ControlId::StartElev1, ControlId::StartAz1,
        ControlId::FitSketch, ControlId::CheckJob, ControlId::SaveReport, ControlId::Export})
    chain(Widget(id));
  chain(TabStrip()->tabBar());
}

QTabWidget* MainWindow::TabStrip() const {
  return static_cast<QTabWidget*>(Widget(ControlId::TabStrip1));
}

void MainWindow::BuildControls() {
  for (const ControlEntry& control : Form1Controls()) {
    QWidget* parent = control.container == ControlId::Form1 ? this : Widget(control.container);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::Window:
        setWindowTitle(ToQt(control.text));
        widget = this;
        break;
      case ControlKind::TabStrip: {
        // Only the tabs and their panel: the pages are the frames laid over it, each
        // at its own place in the window.
        auto* tabs = new QTabWidget(parent);
        for (std::string_view caption : kTabCaptions) tabs->addTab(new QWidget, ToQt(caption));
        widget = tabs;
        break;
      }
      case ControlKind::Frame: widget = new QGroupBox(ToQt(control.text), parent); break;
      case ControlKind::Label: {
        auto* label = new QLabel(ToQt(control.text), parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(AlignmentOf(control.align));
        widget = label;
        break;
      }
      case ControlKind::PushButton: widget = new QPushButton(ToQt(control.text), parent); break;
      case ControlKind::TextBox:
        widget = new QLineEdit(ToQt(control.id, control.text), parent);
        break;
      case ControlKind::ComboBox: {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);  // the list is Form1's recent jobs
        box->setEditText(ToQt(control.id, control.text));
        widget = box;
        break;
      }
      case ControlKind::OptionButton: {
        auto* button = new QRadioButton(ToQt(control.text), parent);
        button->setChecked(control.set);
        widget = button;
        break;
      }
      case ControlKind::CheckBox: {
        auto* box = new QCheckBox(ToQt(control.text), parent);
        box->setChecked(control.set);
        widget = box;
        break;
      }
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        widget = bar;
        break;
      }
      case ControlKind::Grid: {
        // The area of the point-feature grid; the feature editor puts its grid here.
        auto* area = new QFrame(parent);
        area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        widget = area;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setUniformItemSizes(true);
        widget = list;
        break;
      }
      case ControlKind::Drawing: widget = new SketchView(form_, parent); break;
    }
    if (widget != this) widget->setObjectName(ToQt(control.name));
    if (!control.tooltip.empty()) widget->setToolTip(ToQt(control.tooltip));
    widgets_[static_cast<std::size_t>(control.id)] = widget;
  }
  setObjectName("Form1");
}

void MainWindow::ConnectEvents() {
  auto button = [this](ControlId id) { return static_cast<QPushButton*>(Widget(id)); };
  connect(button(ControlId::GetFile), &QPushButton::clicked, this,
          [this] { form_.GetFile_Click(); });
  connect(button(ControlId::DownLoad), &QPushButton::clicked, this,
          [this] { form_.DownLoad_Click(); });
  connect(button(ControlId::Convert), &QPushButton::clicked, this,
          [this] { form_.Convert_Click(); });
  connect(button(ControlId::FitSketch), &QPushButton::clicked, this,
          [this] { form_.FitSketch_Click(); });
  connect(button(ControlId::CheckJob), &QPushButton::clicked, this,
          [this] { form_.CheckJob_Click(); });
  connect(button(ControlId::SaveReport), &QPushButton::clicked, this,
          [this] { form_.SaveReport_Click(); });
  connect(button(ControlId::Export), &QPushButton::clicked, this, [this] { form_.Export_Click(); });
  connect(static_cast<QListWidget*>(Widget(ControlId::Findings1)), &QListWidget::currentRowChanged,
          this, [this](int row) {
            if (!filling_findings_) form_.Findings1_Click(row);
          });
  // A recent job picked from the file box's list.
  auto* file_box = static_cast<QComboBox*>(Widget(ControlId::file1));
  connect(file_box, &QComboBox::activated, this, [this, file_box](int index) {
    if (index < 0) return;
    // Once the list has closed: choosing may ask questions in message boxes.
    const std::string path = ToSystemText(file_box->itemText(index));
    QMetaObject::invokeMethod(
        this, [this, path] { form_.OpenJob(path); }, Qt::QueuedConnection);
  });
  // Enter in the box takes the path typed there.
  connect(file_box->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (!form_.Busy()) form_.file1_KeyReturn();
  });

  // The keys of a window with pages: the next and previous page, and F1 for help.
  auto key = [this](QKeySequence sequence, std::function<void()> act) {
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, std::move(act));
  };
  for (const QKeySequence& next :
       {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
    key(next, [this] { form_.NextPage(1); });
  }
  for (const QKeySequence& previous : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                       QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
    key(previous, [this] { form_.NextPage(-1); });
  }
  key(QKeySequence(Qt::Key_F1), [this] { form_.ShowHelp(); });

  // A tab's Click comes with every press on a tab, also on the one already marked,
  // and with a change of tab by the keyboard; not when the window marks the tab of
  // the page it shows.
  QTabWidget* tabs = TabStrip();
  connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (!marking_tab_) form_.TabStrip1_Click(index + 1);
  });
  connect(tabs, &QTabWidget::tabBarClicked, this, [this, tabs](int index) {
    if (index >= 0 && index == tabs->currentIndex()) form_.TabStrip1_Click(index + 1);
  });
}

// What each control's texts need in pixels at its font, for the layout's scale.
TextNeeds MainWindow::MeasureTexts() const {
  TextNeeds needs{};
  for (const ControlEntry& control : Form1Controls()) {
    QWidget* widget = Widget(control.id);
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (std::string_view text : TextsToFit(control.id)) {
      widest = std::max(widest, metrics.horizontalAdvance(ToQt(control.id, text)));
    }
    PixelSize& need = needs[static_cast<std::size_t>(control.id)];
    switch (control.kind) {
      case ControlKind::Label: {
        // The label's own frame and margins around the widest text it shows.
        auto* label = static_cast<QLabel*>(widget);
        const int chrome =
            std::max(label->sizeHint().width() - metrics.horizontalAdvance(label->text()), 0);
        need = {widest + chrome + 4, label->sizeHint().height()};
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::OptionButton:
      case ControlKind::CheckBox:
        need = {widget->sizeHint().width(), widget->sizeHint().height()};
        break;
      case ControlKind::TextBox: {
        // A line edit's size hint is 17 characters wide; what it needs is its text
        // plus the same frame and margins.
        const QSize hint = widget->sizeHint();
        const int margins = hint.width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        const int text = metrics.horizontalAdvance(static_cast<QLineEdit*>(widget)->text());
        need = {std::max(text + margins + 1, widget->minimumSizeHint().width()), hint.height()};
        break;
      }
      case ControlKind::ComboBox:
        need = {widget->minimumSizeHint().width(), widget->sizeHint().height()};
        break;
      case ControlKind::Frame:
        if (!control.text.empty()) need.width = widest + 24;
        break;
      case ControlKind::TabStrip: {
        const QSize tabs = TabStrip()->tabBar()->sizeHint();
        need = {tabs.width(), tabs.height()};
        break;
      }
      case ControlKind::ListBox: {
        // The help lines are read without scrolling sideways.
        auto* list = static_cast<QListWidget*>(widget);
        const int chrome = 2 * list->frameWidth() +
                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
                           12;
        need.width = widest + chrome;
        break;
      }
      case ControlKind::Window:
      case ControlKind::ProgressBar:
      case ControlKind::Grid:
      case ControlKind::Drawing: break;
    }
  }
  return needs;
}

void MainWindow::ApplyLayout() {
  Widget(ControlId::Convert)->setFont(ConvertFont(font()));
  layout_ = WindowLayout(ScaleForTexts(MeasureTexts(), 1.0 / 15.0));  // 96 pixels an inch
  const PixelSize drawn = layout_.Drawn();
  default_size_ = QSize(drawn.width, drawn.height);
  setMinimumSize(default_size_);
  // The starting size is the drawn one; a window the user made larger stays so.
  resize(sized_ ? size().expandedTo(default_size_) : default_size_);
  sized_ = true;
  PlaceControls();
}

void MainWindow::PlaceControls() {
  const PixelSize client{width(), height()};
  for (const ControlEntry& control : Form1Controls()) {
    if (control.kind == ControlKind::Window) continue;
    const PixelRect r = layout_.Place(control.id, client);
    Widget(control.id)->setGeometry(r.left, r.top, r.width, r.height);
  }
  if (feature_page_) feature_page_->Place();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
      (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || form_.Busy()) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  QWidget* focus = QApplication::focusWidget();
  QWidget* file_box = Widget(ControlId::file1);
  if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
    button->click();
  } else if (focus && (focus == file_box || file_box->isAncestorOf(focus))) {
    // The box's own Enter (returnPressed) has taken the typed path.
  } else {
    form_.DefaultButton_Press();
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (sized_) PlaceControls();
}

QString MainWindow::DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : QString();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (!form_.Busy() && !file.isEmpty() && Form1::IsJobFileName(ToSystemText(file))) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty() || form_.Busy()) return;
  event->acceptProposedAction();
  form_.Form_DragDrop(ToSystemText(file));
}

void MainWindow::changeEvent(QEvent* event) {
  const bool built = Widget(ControlId::HelpText1) != nullptr;
  if (built && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
    ApplyLayout();
  }
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A running conversion is not cut short: Form1 keeps the request and closes the
  // window once the run is done.
  if (closing_ || form_.Form_QueryUnload()) {
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::CloseWindow() {
  closing_ = true;
  close();
}

std::string MainWindow::Text(ControlId control) const {
  QWidget* widget = Widget(control);
  switch (Entry(control).kind) {
    case ControlKind::Window: return FromQt(control, windowTitle());
    case ControlKind::Frame: return FromQt(control, static_cast<QGroupBox*>(widget)->title());
    case ControlKind::Label: return FromQt(control, static_cast<QLabel*>(widget)->text());
    case ControlKind::TextBox: return FromQt(control, static_cast<QLineEdit*>(widget)->text());
    case ControlKind::ComboBox:
      return FromQt(control, static_cast<QComboBox*>(widget)->currentText());
    case ControlKind::PushButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      return FromQt(control, static_cast<QAbstractButton*>(widget)->text());
    default: return {};
  }
}

void MainWindow::SetText(ControlId control, std::string_view text) {
  QWidget* widget = Widget(control);
  switch (Entry(control).kind) {
    case ControlKind::Window: setWindowTitle(ToQt(text)); break;
    case ControlKind::Frame: static_cast<QGroupBox*>(widget)->setTitle(ToQt(text)); break;
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(ToQt(control, text));
      widget->setToolTip(QString());
      break;
    case ControlKind::TextBox: static_cast<QLineEdit*>(widget)->setText(ToQt(control, text)); break;
    case ControlKind::ComboBox:
      static_cast<QComboBox*>(widget)->setEditText(ToQt(control, text));
      break;
    case ControlKind::PushButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      static_cast<QAbstractButton*>(widget)->setText(ToQt(control, text));
      break;
    default: break;
  }
}

void MainWindow::ShowPathText(ControlId control, std::string_view lead, std::string_view path) {
  // Shortened in the middle of the path, the lead kept; the whole in the tooltip.
  auto* label = static_cast<QLabel*>(Widget(control));
  const QFontMetrics metrics = label->fontMetrics();
  const int room = label->contentsRect().width() - 2 * label->margin() - 2;
  const std::string shown = ElidedPath(lead, path, [&](std::string_view text) {
    return metrics.horizontalAdvance(ToQt(control, text)) <= room;
  });
  label->setText(ToQt(control, shown));
  const std::string whole = std::string(lead) + std::string(path);
  label->setToolTip(shown == whole ? QString() : ToQt(control, whole));
}

void MainWindow::SetRecentJobs(const std::vector<std::string>& paths) {
  // The list changes after the event that chose the job is done: the box may be in
  // the middle of its own Enter or of the pick from this very list.
  QStringList items;
  for (const std::string& path : paths) items << ToQt(path);
  QMetaObject::invokeMethod(
      this,
      [this, items] {
        auto* box = static_cast<QComboBox*>(Widget(ControlId::file1));
        const QString typed = box->currentText();
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(typed);
      },
      Qt::QueuedConnection);
}

void MainWindow::SetChecked(ControlId control, bool set) {
  const ControlKind kind = Entry(control).kind;
  if (kind != ControlKind::OptionButton && kind != ControlKind::CheckBox) return;
  static_cast<QAbstractButton*>(Widget(control))->setChecked(set);
}

SaveChoice MainWindow::AskToSave(std::string_view question, bool can_discard) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("POLNEX"), ToQt(question),
                  QMessageBox::Save | QMessageBox::Cancel, this);
  box.setTextFormat(Qt::PlainText);
  QAbstractButton* discard = nullptr;
  if (can_discard) {
    discard = box.addButton(QMessageBox::Discard);
    discard->setText(QStringLiteral("Do&n't Save"));
  }
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Save)) return SaveChoice::Save;
  if (discard && box.clickedButton() == discard) return SaveChoice::DontSave;
  return SaveChoice::Cancel;
}

bool MainWindow::IsSet(ControlId control) const {
  const ControlKind kind = Entry(control).kind;
  if (kind != ControlKind::OptionButton && kind != ControlKind::CheckBox) return false;
  return static_cast<QAbstractButton*>(Widget(control))->isChecked();
}

void MainWindow::AddListItem(ControlId control, std::string_view text) {
  if (Entry(control).kind != ControlKind::ListBox) return;
  static_cast<QListWidget*>(Widget(control))->addItem(ToQt(text));
}

void MainWindow::ShowMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("POLNEX"), ToQt(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> MainWindow::ShowOpenDialog(const OpenDialogRequest& request) {
  JobFileDialog dialog(this, request.refusal);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The list shows each entry's own description; the patterns travel behind it.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // the raw file may not be downloaded yet

  const QStringList filters = NameFilters(request.filters);
  dialog.setNameFilters(filters);
  if (request.selected_filter >= 1 && request.selected_filter <= filters.size()) {
    dialog.selectNameFilter(filters[request.selected_filter - 1]);
  }

  // The file name box holds a directory, or the path of the file chosen last.
  if (!request.initial_dir.empty()) {
    const QFileInfo start(ToQt(request.initial_dir));
    if (start.isDir()) {
      dialog.setDirectory(start.absoluteFilePath());
    } else if (start.absoluteDir().exists()) {
      dialog.setDirectory(start.absolutePath());
    }
  }
  dialog.selectFile(ToQt(request.initial_name));
  return ChosenPath(dialog);
}

std::optional<SaveDialogAnswer> MainWindow::ShowSaveDialog(const SaveDialogRequest& request) {
  QFileDialog dialog(this, ToQt(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before writing over a file
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = NameFilters(request.filters);
  QStringList descriptions;
  QStringList suffixes;  // each entry's extension, without its dot
  for (const FileFilter& filter : request.filters) {
    const QString pattern = ToQt(filter.pattern);
    descriptions << ToQt(filter.description);
    suffixes << pattern.mid(pattern.lastIndexOf('.') + 1);
  }
  dialog.setNameFilters(filters);
  // The entry shown, by the whole filter or, with its details hidden, the description.
  const auto shown = [&dialog, filters, descriptions] {
    const QString selected = dialog.selectedNameFilter();
    const qsizetype index = std::max(filters.indexOf(selected), descriptions.indexOf(selected));
    return static_cast<int>(index) + 1;
  };
  // A name typed without an extension takes the shown type's (a type chosen in the
  // list also changes the extension of the name in the box).
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, shown, suffixes] {
    if (const int entry = shown(); entry >= 1) dialog.setDefaultSuffix(suffixes[entry - 1]);
  });
  if (request.selected_filter >= 1 && request.selected_filter <= filters.size()) {
    dialog.selectNameFilter(filters[request.selected_filter - 1]);
    dialog.setDefaultSuffix(suffixes[request.selected_filter - 1]);
  }
  if (!request.initial_dir.empty()) dialog.setDirectory(ToQt(request.initial_dir));
  dialog.selectFile(ToQt(request.initial_name));
  const std::optional<std::string> path = ChosenPath(dialog);
  if (!path) return std::nullopt;
  return SaveDialogAnswer{*path, shown()};
}

void MainWindow::SetProgress(int percent) {
  static_cast<QProgressBar*>(Widget(ControlId::ProgressBar))->setValue(percent);
}

void MainWindow::ShowPage(int page) {
  marking_tab_ = true;
  TabStrip()->setCurrentIndex(page - 1);
  marking_tab_ = false;
  for (int p = 1; p <= kPageCount; ++p) Widget(PageFrame(p))->setVisible(p == page);
}

void MainWindow::SetFocus(ControlId control) { Widget(control)->setFocus(Qt::OtherFocusReason); }

void MainWindow::SetInputEnabled(bool enabled) {
  for (const ControlEntry& control : Form1Controls()) {
    if (TakesInput(control.kind)) Widget(control.id)->setEnabled(enabled);
  }
  feature_page_->SetInputEnabled(enabled);
}

void MainWindow::ShowFeatureGrid(const FeatureEditor& grid) { feature_page_->ShowGrid(grid); }

void MainWindow::ShowFeatureRow(const FeatureEditor& grid, int row) {
  feature_page_->ShowRow(grid, row);
}

void MainWindow::ShowJobCheck(const JobCheckPage& page) {
  auto* list = static_cast<QListWidget*>(Widget(ControlId::Findings1));
  filling_findings_ = true;
  list->clear();
  for (const std::string& line : page.FindingLines()) list->addItem(FromWindows1252(line));
  list->setCurrentRow(page.SelectedFinding().value_or(-1));
  filling_findings_ = false;
  RepaintSketch(page);
}

void MainWindow::RepaintSketch(const JobCheckPage&) { Widget(ControlId::Sketch1)->update(); }

// Every event, the user's too: the controls are disabled, so clicks and keys reach
// none of them, while a close request gets to closeEvent and is kept by Form1. Held
// back instead, it would come only inside the completion message, whose modal loop
// throws a close of the window behind it away.
void MainWindow::Refresh() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace polnex::shell
