// The "Job Check" page of the Qt window without a display: it opens for the example
// job with its findings, the wheel zooms about the pointer, a drag pans, Fit shows
// every point, a chosen finding is centred, the picture has the mistakes' red, and a
// double-click edits the point, whose Done brings the changed chain back, and Export...
// writes the job in the type chosen in its Save dialog.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "sketch/sketch_painter.h"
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

// Drives the Job Check page through mouse, wheel and key events and compares the page's model and
// view with what the widgets show. Before each test init() builds a fresh window, chooses the
// example job and clicks the page's tab; cleanup() drops the window again. The tests find a
// point's pixel with On(), which goes through the page's own view, so positions stay right after a
// zoom or pan. The two scratch folders are shared by the tests and are declared before the window,
// so they outlive it.
class JobCheckPageTest : public QObject {
  Q_OBJECT

 private:
  const ScratchDir install_{"qt_job_check_install"};
  const ScratchDir jobs_{"qt_job_check_jobs"};
  std::unique_ptr<MainWindow> window_;

  QWidget* Sketch() const { return window_->Widget(ControlId::Sketch1); }
  QListWidget* Findings() const {
    return static_cast<QListWidget*>(window_->Widget(ControlId::Findings1));
  }
  const polnex::shell::JobCheckPage& Page() const { return window_->Form().CheckPage(); }
  QTabBar* Tabs() const { return window_->TabStrip()->tabBar(); }
  void ClickTab(int index) {
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center());
  }
  // Goes from the point's number to its mark and through the current view to the nearest pixel.
  // The number must be one of the job's points, as the result of MarkOf is dereferenced directly.
  // Ask again after each zoom or pan: an earlier result is then stale.
  QPoint On(std::int64_t number) const {
    const auto& mark = Page().Model().marks[*Page().Model().MarkOf(number)];
    const polnex::ScreenPoint at = Page().View().ToScreen(mark.x, mark.y);
    return QPoint(qRound(at.x), qRound(at.y));
  }
  bool EveryPointShows() const {
    for (const auto& mark : Page().Model().marks) {
      if (!Sketch()->rect().contains(On(mark.number))) return false;
    }
    return true;
  }
  void Wheel(QPoint at, int notches) {
    // Qt counts a wheel turn in eighths of a degree, 120 to a notch, so two notches send 240. The
    // event is sent, not posted, so the view has already changed when Wheel() returns.
    QWheelEvent wheel(at, Sketch()->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Sketch(), &wheel);
  }
  // The pixels of the mistakes' red in the page's picture.
  int RedPixels() const {
    // The widget is painted into an image, which needs no real screen. Only pixels of exactly the
    // finding colour count; blended ones at the edge of a line do not.
    const QImage picture = Sketch()->grab().toImage();
    const polnex::Rgb red = polnex::InkColour(polnex::Ink::kFinding);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) == QColor(red.red, red.green, red.blue)) ++count;
    return count;
  }

 private slots:
  void init() {
    WriteBytes(QtPath(install_, "polnex.ini"), "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
    CopyExampleJob(QtPath(jobs_));
    // The jobs folder lives as long as the test object, so a .pf present here would carry over
    // into this test.
    QFile::remove(QtPath(jobs_, "SR12-A.pf"));
    window_ = StartWindow(install_.Dir());
    // A fixed size, since the tests below press and drag at fixed pixels such as (100, 100) and
    // (160, 150).
    window_->resize(900, 700);
    ChooseJobFile(*window_, QtPath(jobs_, "SR12-A.hvd"));
    ClickTab(3);
    QApplication::processEvents();
  }
  void cleanup() { window_.reset(); }

  void opensForTheExampleJobWithItsFindings() {
    QVERIFY(window_->Widget(ControlId::Frame5)->isVisible());
    QVERIFY(!window_->Widget(ControlId::Frame2)->isVisible());
    QVERIFY(Page().Built());
    QCOMPARE(Findings()->count(), static_cast<int>(Page().FindingLines().size()));
    QVERIFY(Findings()->count() > 0);
    // The view's width must be the widget's own: On() gives pixels of the view, and the tests
    // click the widget there.
    QCOMPARE(Page().View().Width(), static_cast<double>(Sketch()->width()));
    QVERIFY(EveryPointShows());
    QVERIFY2(RedPixels() > 0, "the example job's finding is marked in red");
  }

  void wheelZoomsAboutThePointerAndDragPans() {
    const QPoint at = On(1005);
    const double scale = Page().View().Scale();
    Wheel(at, 2);
    QVERIFY(Page().View().Scale() > scale * 1.5);
    // The same point under the pointer, to the rounding of a pixel.
    QVERIFY((On(1005) - at).manhattanLength() <= 1);

    const QPoint zoomed = On(1005);
    // The drag runs from (100, 100) to (160, 150), so the point has to move by (60, 50). The move
    // event only gets to (140, 130), which is (40, 30); the last (20, 20) must come from the
    // release.
    QTest::mousePress(Sketch(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(Sketch(), {140, 130});
    QTest::mouseRelease(Sketch(), Qt::LeftButton, {}, {160, 150});
    QVERIFY((On(1005) - (zoomed + QPoint(60, 50))).manhattanLength() <= 1);

    Sketch()->setFocus();
    // The keys disturb the view once more, so that Fit has a changed scale and place to undo. It
    // must come back to the scale the page opened with.
    QTest::keyClick(Sketch(), Qt::Key_Minus);
    QTest::keyClick(Sketch(), Qt::Key_Left);
    static_cast<QPushButton*>(window_->Widget(ControlId::FitSketch))->click();
    QCOMPARE(Page().View().Scale(), scale);
    QVERIFY(EveryPointShows());
  }

  void aChosenFindingIsCentredAndAClickedPointDescribed() {
    int row = -1;
    // Takes the last finding that has marks, as one without marks has no place in the sketch to
    // centre.
    for (std::size_t i = 0; i < Page().Model().findings.size(); ++i)
      if (!Page().Model().findings[i].marks.empty()) row = static_cast<int>(i);
    QVERIFY(row >= 0);
    // Six notches at the corner push the sketch away from the middle, so the centring checked
    // below must come from the choice in the list.
    Wheel({0, 0}, 6);
    Findings()->setCurrentRow(row);
    QCOMPARE(Page().SelectedFinding(), std::optional<int>(row));
    // The middle expected is that of the box around the finding's marks, not their average: x
    // values of 10, 20 and 60 give 35, not 30. ToScreen returns unrounded values, hence the narrow
    // tolerance.
    polnex::Bounds points;
    for (std::size_t mark : Page().Model().findings[static_cast<std::size_t>(row)].marks)
      points.Add(Page().Model().marks[mark].x, Page().Model().marks[mark].y);
    const polnex::ScreenPoint middle = Page().View().ToScreen((points.min_x + points.max_x) / 2,
                                                              (points.min_y + points.max_y) / 2);
    QVERIFY(std::abs(middle.x - Sketch()->width() / 2.0) < 1e-6);
    QVERIFY(std::abs(middle.y - Sketch()->height() / 2.0) < 1e-6);

    // Fit comes first because point 1005 may lie outside the widget after the centring, where a
    // click would miss it.
    static_cast<QPushButton*>(window_->Widget(ControlId::FitSketch))->click();
    QTest::mouseClick(Sketch(), Qt::LeftButton, {}, On(1005));
    const QString info = static_cast<QLabel*>(window_->Widget(ControlId::PointInfo1))->text();
    QVERIFY2(info.startsWith("Point 1005  TREE  (OAK)   N "), qPrintable(info));
  }

  void doneOnEditFeaturesUpdatesAChain() {
    // Looks the chain up afresh at each call, since Done changes the chains and a kept reference
    // could be stale. qFatal ends the run, so no return is needed after it.
    auto ep = [this]() -> const polnex::SketchChain& {
      for (const auto& chain : Page().Model().chains)
        if (chain.name.rfind("EP", 0) == 0) return chain;
      qFatal("no EP chain");
    };
    QVERIFY(!ep().dashed);
    QTest::mouseDClick(Sketch(), Qt::LeftButton, {}, On(1014));
    QVERIFY(window_->Widget(ControlId::Frame3)->isVisible());
    auto* description = static_cast<QLineEdit*>(window_->Widget(ControlId::GridText1));
    QCOMPARE(description->text(), QStringLiteral("-EP"));
    // Typing replaces the selected text, so "-EP" becomes "EP"; without the selection the new
    // letters would join the old ones.
    description->selectAll();
    QTest::keyClicks(description, "EP");
    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    QVERIFY(window_->Widget(ControlId::Frame5)->isVisible());
    QCOMPARE(Tabs()->currentIndex(), 3);
    QVERIFY2(ep().dashed, "the chain lost its end marker");
  }

  void exportWritesTheTypeChosenInTheSaveDialog() {
    // Whatever dialog is still up after a while is closed, so that a dialog the test
    // did not expect fails it instead of holding it.
    const DialogGuard guard(20000);

    QString proposed, folder, message;
    // The handler is set before the click, because click() returns only after the dialog has
    // closed. The variables it fills are locals of this function, which is still running then.
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      folder = dialog->directory().absolutePath();
      proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      // The user picks DXF R12 in the type list: the name's extension follows.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types);
      // Goes down one entry at a time and stops at the last one, so a list without DXF R12 ends
      // the loop too and the comparisons below fail.
      while (types->currentText() != QStringLiteral("DXF R12") &&
             types->currentIndex() + 1 < types->count())
        QTest::keyClick(types, Qt::Key_Down);
      // Set before the dialog is accepted, as the message about the written file follows from
      // that.
      WhenModal([&](QWidget* box) {
        if (auto* shown = qobject_cast<QMessageBox*>(box)) {
          message = shown->text();
          shown->accept();
        }
      });
      // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
      // file dialog's own version runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    static_cast<QPushButton*>(window_->Widget(ControlId::Export))->click();
    QCOMPARE(folder, QFileInfo(QtPath(jobs_)).absoluteFilePath());
    QCOMPARE(proposed, QStringLiteral("SR12-A.xml"));
    const QString written = QtPath(jobs_, "SR12-A.dxf");
    QCOMPARE(message, "The DXF drawing is written:\n" + QDir::toNativeSeparators(written));
    const QByteArray drawing = ReadBytes(written);
    QVERIFY(drawing.contains("0\r\nSECTION\r\n") && drawing.endsWith("0\r\nEOF\r\n"));

    // Cancelled: nothing more written, nothing said.
    message.clear();
    WhenModal([](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) dialog->reject();
    });
    static_cast<QPushButton*>(window_->Widget(ControlId::Export))->click();
    QVERIFY(message.isEmpty());
    // The .dxf is there from the first export, so the check is on the proposed .xml name, which
    // neither round may have written.
    QVERIFY(!QFile::exists(QtPath(jobs_, "SR12-A.xml")));
  }
};

QTEST_MAIN(JobCheckPageTest)
#include "job_check_page_qtest.moc"
