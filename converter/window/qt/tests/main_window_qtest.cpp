// The Qt window without a display: its controls as a fresh start shows them, texts
// that fit at any font size, the arrangement kept in proportion and grown with the
// window, the pages, the message boxes, the file dialog and what it refuses, a
// conversion watched on the progress display, the focus, a close during a run, a
// dropped job file and the code page of the output texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "window/form1_controls.h"
#include "window/help_text.h"
#include "window/layout.h"
#include "window/qt/main_window.h"

#include "qt_dialogs.h"
#include "scratch_paths.h"

using polnex::shell::ControlId;
using polnex::shell::MainWindow;
using polnex::shell::testing::ChooseJobFile;
using polnex::shell::testing::CopyExampleJob;
using polnex::shell::testing::DialogGuard;
using polnex::shell::testing::QtPath;
using polnex::shell::testing::ReadBytes;
using polnex::shell::testing::ScratchDir;
using polnex::shell::testing::StartWindow;
using polnex::shell::testing::WhenModal;
using polnex::shell::testing::WriteBytes;

namespace {

// What a message box and the window behind it showed while the box was up. The starting values of
// the icon, the progress, convert_enabled and window_visible differ from what the tests expect, so
// a box that did not come up fails those checks.
struct SeenMessage {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons;
  QString phase_label;
  int progress = -1;
  bool convert_enabled = true;
  bool window_visible = false;
};

// Records the next message box and the window behind it, then presses OK.
std::shared_ptr<SeenMessage> AnswerMessage(MainWindow& window) {
  // The handler holds its own share of the record, so a caller may drop the result and use the
  // call only to have the box answered. The window is held by reference and must still exist when
  // the box opens.
  auto seen = std::make_shared<SeenMessage>();
  WhenModal([seen, &window](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Another kind of dialog is left as it is and the record keeps its starting values.
    if (!box) return;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    seen->phase_label = static_cast<QLabel*>(window.Widget(ControlId::Plabel))->text();
    seen->progress = static_cast<QProgressBar*>(window.Widget(ControlId::ProgressBar))->value();
    seen->convert_enabled = window.Widget(ControlId::Convert)->isEnabled();
    seen->window_visible = window.isVisible();
    // Pressed last: it closes the box, after which the run goes on and resets the display read
    // above.
    box->button(QMessageBox::Ok)->click();
  });
  return seen;
}

// Every text the label shows on screen, in the order it was painted.
class PaintedTexts : public QObject {
 public:
  // Must be made before the run that is to be watched. The label is not owned and has to be alive
  // while events still arrive.
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The text is taken when a paint event reaches the label, so one that was set and replaced
    // before a repaint is not listed. Repaints of an unchanged text count once: A, A, B, A is kept
    // as A, B, A.
    if (object == label_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.last() != label_->text())) {
      texts << label_->text();
    }
    // False lets the event go on to the label, which would otherwise not be painted.
    return false;
  }

 private:
  QLabel* label_;
};

}  // namespace

// Tests the whole window, with a new one made by NewWindow() in each test from the settings file
// that init() writes. Dialogs are modal and hold up the click that opens them, so a test first
// sets its answer with WhenModal or AnswerMessage, then clicks, then checks what the answer
// recorded. Where a test has a jobs folder, it is declared before the window so that it is still
// there when the window goes.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  const ScratchDir install_{"qt_main_window_install"};
  // Made anew for each test, so that cleanup() reports only the dialogs of the test that has just
  // run.
  std::unique_ptr<DialogGuard> guard_;
  std::string InstallDir() const { return install_.Dir(); }

  std::unique_ptr<MainWindow> NewWindow() { return StartWindow(InstallDir()); }

  void WriteSettings(const QByteArray& content) {
    WriteBytes(QtPath(install_, "polnex.ini"), content);
  }

  template <typename W>
  static W* Get(MainWindow& window, ControlId id) {
    // The cast checks the widget's real class and gives null for a wrong one; qFatal then ends the
    // whole run with the control's number instead of letting a test use the null pointer.
    auto* widget = qobject_cast<W*>(window.Widget(id));
    if (!widget) qFatal("control %d is not of the expected kind", static_cast<int>(id));
    return widget;
  }

 private slots:
  void init() {
    WriteSettings("/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
    // Each test starts with the defaults, not what the one before left at close.
    QFile::remove(QtPath(install_, "polnex-options.ini"));
    guard_ = std::make_unique<DialogGuard>();
  }

  void cleanup() {
    // Qt Test calls this after a failed test as well, so a dialog left open is reported together
    // with the failure it may have caused.
    QVERIFY2(guard_->Unanswered().isEmpty(),
             qPrintable("a dialog nobody answered: " + guard_->Unanswered().join(" | ")));
  }

  void freshWindowShowsCaptionsTextsTooltipsAndDefaults() {
    auto window = NewWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUR Conversion - 4.2.6"));

    // Each control shows its caption or starting text, under its own name, and has
    // its tooltip when it has one and none when it has not.
    using polnex::shell::ControlKind;
    // The length is passed along because a string_view need not end in a zero. Latin-1 maps each
    // byte to one character.
    auto qt = [](std::string_view text) {
      return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    for (const auto& control : polnex::shell::Form1Controls()) {
      if (control.kind == ControlKind::Window) continue;
      const QByteArray name = qt(control.name).toLatin1();
      QWidget* widget = window->findChild<QWidget*>(qt(control.name));
      QVERIFY2(widget, name);
      // The lookup by object name and the lookup by id must lead to the same widget.
      QVERIFY2(widget == window->Widget(control.id), name);
      QString text;
      // Each kind of widget keeps its text in another property. A kind that matches none of these
      // casts leaves the text empty, so its entry in the control table must be empty too.
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      if (auto* frame = qobject_cast<QGroupBox*>(widget)) text = frame->title();
      if (auto* combo = qobject_cast<QComboBox*>(widget)) text = combo->currentText();
      // The file name box starts with the settings file's last project folder.
      const QString expected =
          control.id == ControlId::file1 ? QStringLiteral("/jobs/") : qt(control.text);
      // The tab strip has no single text; its captions are compared one by one below.
      if (control.kind != ControlKind::TabStrip) QCOMPARE(text, expected);
      QCOMPARE(widget->toolTip(), qt(control.tooltip));
      // A label with an access key gives it to its box.
      if (auto* label = qobject_cast<QLabel*>(widget);
          label && control.text.find('&') != 0 &&
          control.text.find('&') != std::string_view::npos) {
        // The buddy is the widget that gets the focus when the label's access key is pressed;
        // without one the key would do nothing. Labels that begin with the & are left out by the
        // condition above.
        QVERIFY2(label->buddy(), name);
      }
    }

    QTabBar* tabs = window->TabStrip()->tabBar();
    QCOMPARE(tabs->count(), polnex::shell::kPageCount);
    for (int i = 0; i < tabs->count(); ++i) {
      QCOMPARE(tabs->tabText(i), qt(polnex::shell::kTabCaptions[static_cast<std::size_t>(i)]));
    }
    QCOMPARE(tabs->currentIndex(), 0);

    QVERIFY(Get<QRadioButton>(*window, ControlId::EM1)->isChecked());
    QVERIFY(!Get<QRadioButton>(*window, ControlId::EM2)->isChecked());
    QVERIFY(Get<QCheckBox>(*window, ControlId::OptionOBS)->isChecked());
    // The alignment is a set of flags, so the mask tests the horizontal part and leaves the
    // vertical one open.
    QVERIFY(Get<QLabel>(*window, ControlId::Label5)->alignment() & Qt::AlignRight);
    QVERIFY(Get<QLabel>(*window, ControlId::Plabel)->alignment() & Qt::AlignHCenter);
    auto* bar = Get<QProgressBar>(*window, ControlId::ProgressBar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QFont convert = window->Widget(ControlId::Convert)->font();
    QVERIFY(convert.bold());
    // Compared with the window's own font, not with a fixed size, so that it holds for whatever
    // font the platform gives.
    QVERIFY(convert.pointSizeF() > window->font().pointSizeF());

    QVERIFY(window->Widget(ControlId::Frame2)->isVisible());
    QVERIFY(!window->Widget(ControlId::Frame3)->isVisible());
    QVERIFY(!window->Widget(ControlId::Frame4)->isVisible());

    // Access keys.
    QCOMPARE(QKeySequence::mnemonic(QStringLiteral("&English")), QKeySequence(Qt::ALT | Qt::Key_E));
    // Access keys belong to the active window, so the test waits for it to become active before
    // sending any.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Alt+M must move the choice to EM2 and Alt+E must bring it back to EM1. Starting with M
    // matters, as EM1 is already chosen.
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(Get<QRadioButton>(*window, ControlId::EM2)->isChecked());  // an animated click
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(Get<QRadioButton>(*window, ControlId::EM1)->isChecked());
  }

  // Qt Test runs the function of the same name once for each row. With a 10 point platform font
  // the rows give 10, 16 and 25 points.
  void everyTextShowsInFull_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("platform font") << 1.0;
    QTest::newRow("large font") << 1.6;
    QTest::newRow("very large font") << 2.5;
  }

  void everyTextShowsInFull() {
    QFETCH(double, scale);
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSizeF(original.pointSizeF() * scale);
    QApplication::setFont(font);
    auto window = NewWindow();
    // Put back before the first check, not at the end: a failing QVERIFY returns at once and would
    // leave the large font to the tests that follow.
    QApplication::setFont(original);

    using polnex::shell::ControlKind;
    for (const auto& control : polnex::shell::Form1Controls()) {
      QWidget* widget = window->Widget(control.id);
      const char* name = control.name.data();
      switch (control.kind) {
        case ControlKind::Label:
          // The full hint is asked for only in width; in height one line of the font is enough for
          // a label.
          QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
          QVERIFY2(widget->height() >= widget->fontMetrics().height(), name);
          break;
        case ControlKind::PushButton:
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
          QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
          QVERIFY2(widget->height() >= widget->sizeHint().height(), name);
          break;
        case ControlKind::TextBox: {
          auto* edit = static_cast<QLineEdit*>(widget);
          QVERIFY2(edit->height() >= edit->sizeHint().height(), name);
          // contentsRect leaves out the box's frame, so the text is measured against the room it
          // really has.
          QVERIFY2(
              edit->contentsRect().width() > edit->fontMetrics().horizontalAdvance(edit->text()),
              name);
          break;
        }
        case ControlKind::Frame:
          // A frame without a title has nothing that could be cut off.
          if (!control.text.empty()) {
            QVERIFY2(widget->width() > widget->fontMetrics().horizontalAdvance(QString::fromUtf8(
                                           control.text.data(), control.text.size())),
                     name);
          }
          break;
        default: break;
      }
    }

    auto* phase = Get<QLabel>(*window, ControlId::Plabel);
    // This text appears only during a run, so the loop over the starting texts does not cover it.
    QVERIFY(phase->width() > phase->fontMetrics().horizontalAdvance(
                                 QStringLiteral("Converting Point Observations")));

    QTabBar* tabs = window->TabStrip()->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      // Tabs too wide for the bar would reach beyond its rectangle, so each one must lie wholly
      // inside it.
      QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
      // In a tab caption "&&" stands for one visible "&", so "A && B" is measured as "A & B".
      const QString shown = tabs->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&"));
      QVERIFY(tabs->tabRect(i).width() > tabs->fontMetrics().horizontalAdvance(shown));
    }
    // The bar's lower edge is turned into window coordinates and may at most touch the top of the
    // help frame; with a large font the bar grows down towards it.
    const QPoint tabs_bottom = tabs->mapTo(window.get(), QPoint(0, tabs->height()));
    QVERIFY(tabs_bottom.y() <= window->Widget(ControlId::Frame4)->y());

    // The help page has to be the current one to be laid out. A horizontal scroll range of 0 then
    // means that no entry is wider than the list.
    window->TabStrip()->setCurrentIndex(2);
    QApplication::processEvents();
    auto* help = Get<QListWidget>(*window, ControlId::HelpText1);
    QCOMPARE(help->horizontalScrollBar()->maximum(), 0);
  }

  // Every help entry can be read on the Help page: all of them, in order, each as
  // written, and each one can be scrolled into view.
  void everyHelpEntryIsShownInOrder() {
    auto window = NewWindow();
    QTabBar* tabs = window->TabStrip()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    auto* help = Get<QListWidget>(*window, ControlId::HelpText1);
    QVERIFY(help->isVisible());
    const auto& entries = polnex::shell::HelpLines();
    QCOMPARE(help->count(), static_cast<int>(entries.size()));
    for (int i = 0; i < help->count(); ++i) {
      const std::string_view entry = entries[static_cast<std::size_t>(i)];
      QListWidgetItem* item = help->item(i);
      QCOMPARE(item->text(),
               QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
      // Each entry is first scrolled to and must then lie whole in the viewport, so one taller or
      // wider than the list fails. The message counts entries from 1.
      help->scrollToItem(item);
      QVERIFY2(help->viewport()->rect().contains(help->visualItemRect(item)),
               QByteArray::number(i + 1));
    }
  }

  void arrangementKeepsTheProportionsOfTheTwips() {
    auto window = NewWindow();
    const double scale = window->PixelsPerTwip();
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel. The window may be
    // larger than that but not smaller.
    QVERIFY(scale >= 1.0 / 15.0);
    auto px = [scale](int twips) { return static_cast<int>(std::lround(twips * scale)); };
    for (const auto& control : polnex::shell::Form1Controls()) {
      // The place after the layout's rules (the phase label across the bar, a label
      // on its box's line).
      const polnex::shell::Twips t = polnex::shell::LaidOutTwips(control.id);
      if (control.id == ControlId::Form1) {
        QCOMPARE(window->size(), QSize(px(t.width), px(t.height)));
        continue;
      }
      const QRect got = window->Widget(control.id)->geometry();
      // The edges are rounded, not the sizes, so controls that share an edge in twips share it in
      // pixels. At 15 twips a pixel, left 100 and width 100 give the edges 7 and 13, thus a width
      // of 6, while the width rounded by itself would be 7. The 1 is added because QRect's
      // bottom() and right() name the last pixel inside.
      QCOMPARE(got.top(), px(t.top));
      QCOMPARE(got.bottom() + 1, px(t.top + t.height));
      QCOMPARE(got.left(), px(t.left));
      QCOMPARE(got.right() + 1, px(t.left + t.width));
    }
    const QRect phase = window->Widget(ControlId::Plabel)->geometry();
    const QRect bar = window->Widget(ControlId::ProgressBar)->geometry();
    QCOMPARE(phase.left(), bar.left());
    QCOMPARE(phase.width(), bar.width());
  }

  void tabsShowTheirPages() {
    auto window = NewWindow();
    QTabBar* tabs = window->TabStrip()->tabBar();
    const ControlId frames[] = {ControlId::Frame2, ControlId::Frame3, ControlId::Frame4};
    // "Edit Features" needs a chosen job first: feature_page_qtest.cpp.
    for (int tab : {2, 0}) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
      for (int page = 0; page < 3; ++page) {
        QCOMPARE(window->Widget(frames[page])->isVisible(), page == tab);
      }
    }
    // The feature editor's grid goes into this area.
    QVERIFY(window->findChild<QWidget*>("PointGrid1"));
  }

  void messageBoxesArePlainWithOkOnly() {
    auto window = NewWindow();
    auto seen = AnswerMessage(*window);
    // No job is chosen in a fresh window, so Convert stops at this message. The click returns only
    // after the box has been answered, which is why the record can be read right away.
    Get<QPushButton>(*window, ControlId::Convert)->click();
    QCOMPARE(seen->text, QStringLiteral("Must Select a file before you can convert!"));
    QCOMPARE(seen->title, QStringLiteral("POLNEX"));
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void fileDialogOffersTheFiltersAndAcceptsANewName() {
    const ScratchDir jobs("qt_main_window_jobs");
    auto window = NewWindow();
    // The folder in the file box is where the dialog has to open, which start_dir checks below.
    Get<QComboBox>(*window, ControlId::file1)->setEditText(QtPath(jobs) + "/");
    const QString chosen = QtPath(jobs, "SR12-A.hvd");  // not downloaded yet

    QStringList shown_filters;
    QString current_filter, start_dir, start_name;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      // Without a type list the handler goes on with empty values, and the comparison after the
      // click reports it.
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      for (int i = 0; types && i < types->count(); ++i) shown_filters << types->itemText(i);
      current_filter = types ? types->currentText() : QString();
      start_dir = dialog->directory().absolutePath();
      start_name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      dialog->selectFile(chosen);
      // The base class is used because QFileDialog's own accept() is protected. The call is
      // virtual and still runs the file dialog's checks.
      static_cast<QDialog*>(dialog)->accept();
    });
    Get<QPushButton>(*window, ControlId::GetFile)->click();

    QCOMPARE(shown_filters,
             (QStringList{"All Files (*.*)", "SA Files (*.hvd)", "ASCII Points Files (*.asc)",
                          "Points Files (*.pts)", "NEZ Points Files (*.nez)",
                          "Text Points Files (*.txt)", "XYZ Points Files (*.xyz)"}));
    QCOMPARE(current_filter, QStringLiteral("SA Files (*.hvd)"));
    QCOMPARE(start_dir, QDir(QtPath(jobs)).absolutePath());
    QCOMPARE(start_name, QStringLiteral("file.hvd"));
    QCOMPARE(Get<QComboBox>(*window, ControlId::file1)->currentText(), chosen);
    // The suffix comes from the chosen name: SR12-A gives "-A".
    QCOMPARE(Get<QLineEdit>(*window, ControlId::Suffix1)->text(), QStringLiteral("-A"));
    // Choosing a job must not start its conversion.
    QVERIFY(!QFile::exists(QtPath(jobs, "SR12-A.obs")));

    // Cancel keeps the selection.
    WhenModal([](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) dialog->reject();
    });
    Get<QPushButton>(*window, ControlId::GetFile)->click();
    QCOMPARE(Get<QComboBox>(*window, ControlId::file1)->currentText(), chosen);
    // The job's paths survive the cancelled dialog as well. chopped(4) takes off ".hvd", so the
    // path expected ends in SR12-A.pf.
    QCOMPARE(window->Form().State().job.PfPath, chosen.chopped(4).toStdString() + ".pf");
  }

  void conversionIsWatchedOnTheProgressDisplay() {
    const ScratchDir jobs("qt_main_window_jobs");
    CopyExampleJob(QtPath(jobs));
    auto window = NewWindow();
    ChooseJobFile(*window, QtPath(jobs, "SR12-A.hvd"));
    // The box is checked in a fresh window. With it cleared the run still writes SR12-A.obs, as
    // the list of files in the message shows.
    Get<QCheckBox>(*window, ControlId::OptionOBS)->setChecked(false);

    // Placed before the click, since the whole run is over by the time click() returns.
    PaintedTexts painted(Get<QLabel>(*window, ControlId::Plabel));
    auto seen = AnswerMessage(*window);
    Get<QPushButton>(*window, ControlId::Convert)->click();

    const QString dir = QDir(QtPath(jobs)).absolutePath() + "/";
    // The example job's one finding, after the warnings (it has none).
    QCOMPARE(seen->text,
             "The File Conversion is Complete, with 1 finding of the job check:\n"
             "1. reciprocal shots 1 to 3 (record 23) and 3 to 1 (record 25): "
             "elevation differences -0.68 and +1.03 disagree by 0.35 (tolerance 0.10)"
             "\n\nFiles written:\n" +
                 dir + "SR12-A.pf (20 records)\n" + dir + "SR12-A.TRV (95 records)\n" + dir +
                 "SR12-A.obs (88 records)");
    QCOMPARE(seen->phase_label, QStringLiteral("Conversion Complete"));
    QCOMPARE(seen->progress, 100);
    QVERIFY(!seen->convert_enabled);  // nothing could be started while it ran
    // The phases were on screen while the run went on.
    QVERIFY2(painted.texts.contains(QStringLiteral("Converting Point Observations")),
             qPrintable(painted.texts.join('|')));

    // The record above was taken while the box was up, with the bar at 100. Once it is answered
    // the display must be empty again and the controls usable.
    QCOMPARE(Get<QLabel>(*window, ControlId::Plabel)->text(), QString());
    QCOMPARE(Get<QProgressBar>(*window, ControlId::ProgressBar)->value(), 0);
    QVERIFY(window->Widget(ControlId::Convert)->isEnabled());
    QVERIFY(window->TabStrip()->isEnabled());
    QVERIFY(QFile::exists(QtPath(jobs, "SR12-A.obs")));
    QVERIFY(QFile::exists(QtPath(jobs, "SR12-A.TRV")));
  }

  void closingDuringAConversionWaitsForItsEnd() {
    const ScratchDir jobs("qt_main_window_jobs");
    CopyExampleJob(QtPath(jobs));
    auto window = NewWindow();
    ChooseJobFile(*window, QtPath(jobs, "SR12-A.hvd"));

    // The first redraw of the run lets this close request in.
    bool busy_at_request = false;
    // A timer of 0 fires only when events are next processed, and the click below comes before
    // that, so the request lands inside the run. With the window as its context it is dropped if
    // the window has gone.
    QTimer::singleShot(0, window.get(), [&] {
      busy_at_request = window->Form().Busy();
      window->close();
    });
    auto seen = AnswerMessage(*window);
    Get<QPushButton>(*window, ControlId::Convert)->click();

    // Shows that the request really came during the run; otherwise the checks below would say
    // nothing about a close that has to wait.
    QVERIFY(busy_at_request);
    QVERIFY(seen->text.startsWith(QStringLiteral("The File Conversion is Complete")));
    QVERIFY(seen->text.contains(QStringLiteral("\n\nFiles written:\n")));
    QVERIFY(seen->window_visible);  // the run finished in the open window
    QVERIFY(!window->isVisible());
    QVERIFY(QFile::exists(QtPath(jobs, "SR12-A.obs")));
    QCOMPARE(
        ReadBytes(QtPath(install_, "polnex.ini")),
        (QDir(QtPath(jobs)).absolutePath() + "/\r\n/opt/comm/\r\nserver.pvx\r\n").toLocal8Bit());
  }

  void theFocusIsWhereEnterActsAtStartAndAfterAConversion() {
    const ScratchDir jobs("qt_main_window_jobs");
    CopyExampleJob(QtPath(jobs));
    auto window = NewWindow();
    window->activateWindow();
    // Qt names no focus widget while none of the application's windows is active, so the wait
    // comes before the comparison.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->Widget(ControlId::GetFile));

    ChooseJobFile(*window, QtPath(jobs, "SR12-A.hvd"));
    // The record is not needed here; the call only has the completion box answered so that the
    // click can return.
    AnswerMessage(*window);
    Get<QPushButton>(*window, ControlId::Convert)->click();
    // The window is active again once the completion message has gone.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->Widget(ControlId::Convert));
  }

  void theFileDialogRefusesPatternsAndMissingFolders() {
    const ScratchDir jobs("qt_main_window_jobs");
    auto window = NewWindow();
    Get<QComboBox>(*window, ControlId::file1)->setEditText(QtPath(jobs) + "/");
    QStringList refusals;
    bool stayed_open = true;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Two names that must be refused: a pattern, and a file in a folder that does not exist.
      for (const QString& typed : {QStringLiteral("*"), QtPath(jobs, "gone/SR12-A.hvd")}) {
        // Set anew in each round and before accept(), because the refusal opens inside that call
        // and each handler answers one box.
        WhenModal([&refusals](QWidget* box) {
          if (auto* message = qobject_cast<QMessageBox*>(box)) {
            refusals << message->text();
            message->button(QMessageBox::Ok)->click();
          }
        });
        name->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
        // One refusal that closed the dialog is enough to turn this false for good.
        stayed_open = stayed_open && dialog->isVisible();
      }
      name->setText(QtPath(jobs, "SR12-A.hvd"));  // a new name in the folder is taken
      static_cast<QDialog*>(dialog)->accept();
    });
    Get<QPushButton>(*window, ControlId::GetFile)->click();

    QVERIFY(stayed_open);
    // Compared before the texts are read, as a failure returns here and the indexes 0 and 1 below
    // need both entries. It also fails when the file dialog did not open, in which case
    // stayed_open would still be true.
    QCOMPARE(refusals.size(), 2);
    QVERIFY2(refusals[0].startsWith(QStringLiteral("\"*\" is a pattern")), qPrintable(refusals[0]));
    QVERIFY2(refusals[1].contains(QStringLiteral("gone/\" does not exist")),
             qPrintable(refusals[1]));
    QCOMPARE(Get<QComboBox>(*window, ControlId::file1)->currentText(), QtPath(jobs, "SR12-A.hvd"));
  }

  void aCloseFromTheWindowSystemDuringARunIsCarriedOutAfterIt() {
    const ScratchDir jobs("qt_main_window_jobs");
    CopyExampleJob(QtPath(jobs));
    auto window = NewWindow();
    ChooseJobFile(*window, QtPath(jobs, "SR12-A.hvd"));
    // The close comes as from the title bar: through the platform window.
    QTimer::singleShot(0, window.get(), [&window] { window->windowHandle()->close(); });
    auto seen = AnswerMessage(*window);
    Get<QPushButton>(*window, ControlId::Convert)->click();
    QVERIFY(seen->text.startsWith(QStringLiteral("The File Conversion is Complete")));
    QVERIFY(seen->window_visible);
    QVERIFY(!window->isVisible());
  }

  void aLargerWindowGivesTheGridAndTheHelpListTheRoom() {
    auto window = NewWindow();
    const QSize start = window->size();
    QCOMPARE(window->minimumSize(), start);
    auto geometry = [&window](ControlId id) { return window->Widget(id)->geometry(); };
    // Copies taken at the starting size; the checks after each resize measure against them.
    const QRect tabs = geometry(ControlId::TabStrip1), grid = geometry(ControlId::PointGrid1),
                done = geometry(ControlId::Command1), help = geometry(ControlId::HelpText1),
                prefix = geometry(ControlId::Prefix1);
    window->resize(start + QSize(200, 150));
    QApplication::processEvents();
    QCOMPARE(geometry(ControlId::TabStrip1).size(), tabs.size() + QSize(200, 150));
    QCOMPARE(geometry(ControlId::PointGrid1).size(), grid.size() + QSize(200, 150));
    QCOMPARE(geometry(ControlId::HelpText1).size(), help.size() + QSize(200, 150));
    // Half of the 200 pixels of extra width and all of the 150 of extra height.
    QCOMPARE(geometry(ControlId::Command1), done.translated(100, 150));  // under the grid's middle
    QCOMPARE(geometry(ControlId::Prefix1), prefix);
    window->resize(start);
    QApplication::processEvents();
    // Back at the starting size the grid must have its exact old place, so rounding may not add up
    // over resizes.
    QCOMPARE(geometry(ControlId::PointGrid1), grid);
  }

  void aJobFileDroppedOnTheWindowIsChosen() {
    const ScratchDir jobs("qt_main_window_jobs");
    auto window = NewWindow();
    QMimeData data;
    // The file does not exist and its ending is in capitals: a drop is judged by the name,
    // whatever the case of the ending.
    data.setUrls({QUrl::fromLocalFile(QtPath(jobs, "SR12-B.HVD"))});
    // A drag enters before it can drop, and the window says by accepting this event whether it
    // would take the data. The events only point to the data, which must outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(Get<QComboBox>(*window, ControlId::file1)->currentText(), QtPath(jobs, "SR12-B.HVD"));
    QCOMPARE(Get<QLineEdit>(*window, ControlId::Suffix1)->text(), QStringLiteral("-B"));

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QtPath(jobs, "notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that the check afterwards shows only what the window itself did with the
    // event.
    refused.setAccepted(false);
    QApplication::sendEvent(window.get(), &refused);
    QVERIFY(!refused.isAccepted());
  }

  void theLayoutKeepsLabelsOnTheirBoxesLineAndFramesInsideTheTabs() {
    auto window = NewWindow();
    auto* label = Get<QLabel>(*window, ControlId::Label5);
    QWidget* box = window->Widget(ControlId::CommentCode1);
    // Both middles are turned into window coordinates, as each widget measures from its own
    // corner. One pixel of difference is allowed, since the middle of an even height is rounded.
    const int label_middle = label->mapTo(window.get(), label->contentsRect().center()).y();
    const int box_middle = box->mapTo(window.get(), box->rect().center()).y();
    QVERIFY2(std::abs(label_middle - box_middle) <= 1,
             qPrintable(QString::number(label_middle - box_middle)));
    const QRect tabs = window->Widget(ControlId::TabStrip1)->geometry();
    // Compares the frames with the strip's whole rectangle, so a frame that sticks out on any side
    // fails.
    for (ControlId frame : {ControlId::Frame2, ControlId::Frame3, ControlId::Frame4}) {
      QVERIFY(tabs.contains(window->Widget(frame)->geometry()));
    }
    // The help frame keeps a margin to the tab strip's right edge, as the others do.
    QVERIFY(window->Widget(ControlId::Frame4)->geometry().right() < tabs.right() - 2);
  }

  void aLongPhaseLabelIsShortenedInItsMiddleAndWholeInItsTooltip() {
    auto window = NewWindow();
    auto* label = Get<QLabel>(*window, ControlId::Plabel);
    // 151 characters in all, too long for the label, with a start and an end that can be told
    // apart in the shortened text.
    const std::string path = "/opt/communications/" + std::string(120, 'x') + "/pavlux.exe";
    window->ShowPathText(ControlId::Plabel, "Communications program started: ", path);
    // The lead whole, the path shortened in its middle: its start and its end stay.
    QVERIFY(label->text().startsWith(QStringLiteral("Communications program started: /opt/")));
    QVERIFY(label->text().endsWith(QStringLiteral("pavlux.exe")));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    // The tooltip holds the lead and the full path, the only place where the shortened part can be
    // read.
    QCOMPARE(label->toolTip(), QString::fromStdString("Communications program started: " + path));
    // A plain text set afterwards must also clear the tooltip, or the old path would still show
    // over the new text.
    window->SetText(ControlId::Plabel, "Reading Notes");
    QCOMPARE(label->text(), QStringLiteral("Reading Notes"));
    QCOMPARE(label->toolTip(), QString());
  }

  void outputTextsAreWindows1252() {
    auto window = NewWindow();
    Get<QLineEdit>(*window, ControlId::Prefix1)->setText(QStringLiteral("\u00C9"));
    QCOMPARE(window->Text(ControlId::Prefix1), std::string("\xC9"));
    // U+0416 is a Cyrillic letter with no place in Windows-1252, so it comes out as a question
    // mark.
    Get<QLineEdit>(*window, ControlId::Prefix1)->setText(QStringLiteral("\u0416"));
    QCOMPARE(window->Text(ControlId::Prefix1), std::string("?"));
    // The byte 0x80 tells the code page apart from Latin-1: it is the euro sign in Windows-1252
    // but a control character in Latin-1.
    window->SetText(ControlId::GridText1, "CAF\xC9 \x80");
    QCOMPARE(Get<QLineEdit>(*window, ControlId::GridText1)->text(),
             QStringLiteral("CAF\u00C9 \u20AC"));
    // Paths stay in the system's encoding.
    window->SetText(ControlId::file1, "/jobs/\xC3\x89t\xC3\xA9/");
    QCOMPARE(Get<QComboBox>(*window, ControlId::file1)->currentText(),
             QStringLiteral("/jobs/\u00C9t\u00E9/"));
  }

  void enterPressesTheFocusedButtonElseThePagesOwn() {
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Filename has the focus at start: Enter presses it and the file dialog opens.
    QCOMPARE(QApplication::focusWidget(), window->Widget(ControlId::GetFile));
    bool dialog_seen = false;
    WhenModal([&dialog_seen](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        dialog_seen = true;
        // Rejected, so still no job is chosen and the buttons tried below can only ask for one.
        dialog->reject();
      }
    });
    QTest::keyClick(window->Widget(ControlId::GetFile), Qt::Key_Return);
    QVERIFY(dialog_seen);
    // On Download, Download (which asks for a job first); in a box of the first page,
    // Convert, the page's own button.
    const std::pair<ControlId, QString> focused[] = {
        {ControlId::DownLoad, QStringLiteral("Must Select a file before you can download!")},
        {ControlId::Prefix1, QStringLiteral("Must Select a file before you can convert!")},
        {ControlId::OptionOBS, QStringLiteral("Must Select a file before you can convert!")}};
    // The message tells which button acted: "download" for the focused Download, "convert" for the
    // page's own button. The text box and the check box do not use Enter themselves, so both end
    // at Convert.
    for (const auto& [control, message] : focused) {
      // Active again after the dialog, so that the focus is the window's.
      window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window.get()));
      window->Widget(control)->setFocus();
      QCOMPARE(QApplication::focusWidget(), window->Widget(control));
      auto seen = AnswerMessage(*window);
      QTest::keyClick(window->Widget(control), Qt::Key_Return);
      QCOMPARE(seen->text, message);
    }
  }

  void aPathTypedIntoTheFileBoxIsTheJobAndTheKeysChangePages() {
    const ScratchDir jobs("qt_main_window_jobs");
    CopyExampleJob(QtPath(jobs));
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUR Conversion - 4.2.6"));
    auto* box = Get<QComboBox>(*window, ControlId::file1);
    box->setFocus();
    box->setEditText(QtPath(jobs, "SR12-A.hvd"));
    // The typed text becomes the job when Enter reaches the edit line inside the box.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(QString::fromStdString(window->Form().State().ChosenPath), QtPath(jobs, "SR12-A.hvd"));
    QCOMPARE(window->windowTitle(), QStringLiteral("SR12-A.hvd - ZUR Conversion - 4.2.6"));
    QCOMPARE(Get<QLineEdit>(*window, ControlId::Suffix1)->text(), QStringLiteral("-A"));
    // The box's list holds it as the latest job.
    QTRY_COMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QtPath(jobs, "SR12-A.hvd"));

    // The page keys go round the four tabs; F1 shows Help. Each row: the key, the
    // page (tab index) then.
    struct PageKey {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int page;
    };
    // The rows build on each other, each starting from the page the one before it left, so their
    // order matters. From page 0, F1 goes to 2, Ctrl+Tab to 3 and then round to 0, and Ctrl+PageUp
    // back round to 3. Qt reports Tab with Shift as Key_Backtab.
    const PageKey keys[] = {
        {"F1", Qt::Key_F1, Qt::NoModifier, 2},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 3},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, 3},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, 2},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 2},
        {"F1 on Help", Qt::Key_F1, Qt::NoModifier, 2},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 3},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 0},
    };
    const ControlId frames[] = {ControlId::Frame2, ControlId::Frame3, ControlId::Frame4,
                                ControlId::Frame5};
    for (const PageKey& k : keys) {
      // Asked for in each round, because changing the page can move the focus. Without a focus
      // widget the key goes to the window itself.
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : window.get(), k.key, k.modifiers);
      // All four frames are checked, so a page left visible under the new one fails too.
      for (int page = 0; page < 4; ++page) {
        QVERIFY2(window->Widget(frames[page])->isVisible() == (page == k.page), k.name);
      }
      QCOMPARE(window->TabStrip()->currentIndex(), k.page);
    }
  }

  void aTypedPathIsConvertedAndAnEarlierJobPickedFromTheList() {
    const ScratchDir jobs("qt_main_window_jobs");
    // The same example under two names, which gives the list two jobs to hold and to choose
    // between.
    CopyExampleJob(QtPath(jobs), QStringLiteral("SR12-A"));
    CopyExampleJob(QtPath(jobs), QStringLiteral("SR12-B"));
    auto window = NewWindow();
    auto* box = Get<QComboBox>(*window, ControlId::file1);
    for (const QString& stem : {QStringLiteral("SR12-A"), QStringLiteral("SR12-B")}) {
      // Typed, not entered: Convert takes it.
      box->setEditText(QtPath(jobs, stem + ".hvd"));
      auto seen = AnswerMessage(*window);
      Get<QPushButton>(*window, ControlId::Convert)->click();
      QVERIFY2(seen->text.startsWith(QStringLiteral("The File Conversion is Complete")),
               qPrintable(seen->text));
      // The name in the list of files shows that the run took the job just typed, not the one
      // before it.
      QVERIFY2(seen->text.contains(stem + ".obs"), qPrintable(seen->text));
      QCOMPARE(window->windowTitle(), stem + ".hvd - ZUR Conversion - 4.2.6");
      QCOMPARE(box->currentText(), QtPath(jobs, stem + ".hvd"));
    }
    // The latest job first; the earlier one picked from the list is chosen.
    QTRY_COMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QtPath(jobs, "SR12-B.hvd"));
    QCOMPARE(box->itemText(1), QtPath(jobs, "SR12-A.hvd"));
    box->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit box->activated(1);
    QTRY_COMPARE(QString::fromStdString(window->Form().State().ChosenPath),
                 QtPath(jobs, "SR12-A.hvd"));
    QCOMPARE(window->windowTitle(), QStringLiteral("SR12-A.hvd - ZUR Conversion - 4.2.6"));
    QCOMPARE(box->currentText(), QtPath(jobs, "SR12-A.hvd"));
  }

  void closingTheWindowWritesTheSettingsFile() {
    auto window = NewWindow();
    // The close writes the file, and the result must match what init() wrote byte for byte, line
    // ends included.
    window->close();
    // No job chosen: line 1 keeps the folder read at the start.
    QCOMPARE(ReadBytes(QtPath(install_, "polnex.ini")),
             QByteArray("/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n"));
  }
};

// Makes the QApplication and runs the private slots as tests. The .moc file is included after it
// because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
