// The "Edit Features" page of the Qt window without a display: the grid with its
// headings and spare row, choosing, typing, Shift-blanking, "Done", sorting by a
// heading, the find dialog and the refusal before a job is chosen; the keyboard in
// and out of the grid, Ctrl+F, and long texts with their tooltips.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "window/qt/feature_page.h"
#include "window/qt/main_window.h"

#include "qt_dialogs.h"
#include "scratch_paths.h"

using polnex::FeatureEditor;
using polnex::shell::ControlId;
using polnex::shell::MainWindow;
using polnex::shell::testing::ChooseJobFile;
using polnex::shell::testing::CopyExampleJob;
using polnex::shell::testing::QtPath;
using polnex::shell::testing::ReadBytes;
using polnex::shell::testing::ScratchDir;
using polnex::shell::testing::StartWindow;
using polnex::shell::testing::WhenModal;
using polnex::shell::testing::WriteBytes;

class FeaturePageTest : public QObject {
  Q_OBJECT

 private:
  const ScratchDir install_{"qt_feature_page_install"};
  const ScratchDir jobs_{"qt_feature_page_jobs"};
  std::unique_ptr<MainWindow> window_;

  QTableWidget* Table() const { return window_->Features()->Table(); }
  QLineEdit* Box(ControlId id) const { return static_cast<QLineEdit*>(window_->Widget(id)); }
  QTabBar* Tabs() const { return window_->TabStrip()->tabBar(); }
  QString PfPath() const { return QtPath(jobs_, "SR12-A.pf"); }

  QByteArray ReadPf() const { return ReadBytes(PfPath()); }

  void ChooseExampleJob() { ChooseJobFile(*window_, QtPath(jobs_, "SR12-A.hvd")); }

  void ClickTab(int index) {
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center());
  }

  // The table row (the spare row is the first) that shows `point`.
  int TableRowOf(const QString& point) const {
    for (int row = 0; row < Table()->rowCount(); ++row) {
      if (Table()->item(row, 0)->text() == point) return row;
    }
    return -1;
  }

  void ClickRow(int table_row, Qt::KeyboardModifiers keys = {}) {
    const QRect cell = Table()->visualRect(Table()->model()->index(table_row, 1));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, keys, cell.center());
  }

  QStringList Points() const {
    QStringList points;
    for (int row = 1; row < Table()->rowCount(); ++row) points << Table()->item(row, 0)->text();
    return points;
  }

 private slots:
  void init() {
    WriteBytes(QtPath(install_, "polnex.ini"), "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
    QFile::remove(PfPath());
    CopyExampleJob(QtPath(jobs_));
    window_ = StartWindow(install_.Dir());
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() { window_.reset(); }

  void beforeAJobIsChosenTheMessageShowsAndThePageStays() {
    QString text, title;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      text = box->text();
      title = box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    });
    ClickTab(1);
    QCOMPARE(text, QStringLiteral("Cannot view the data without converting it first. ^_^"));
    QCOMPARE(title, QStringLiteral("POLNEX"));
    QVERIFY(window_->Widget(ControlId::Frame2)->isVisible());
    QVERIFY(!window_->Widget(ControlId::Frame3)->isVisible());
    QCOMPARE(window_->TabStrip()->currentIndex(), 0);  // the page shown is the tab marked
  }

  void aRowChosenBeforeDoneIsStillTheOneTypingChanges() {
    ChooseExampleJob();
    ClickTab(1);
    ClickRow(TableRowOf(QStringLiteral("1006 ")));
    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    ClickTab(0);
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1006 "));
    QCOMPARE(Table()->currentRow(), row);
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::GridLabel1))->text(),
             QStringLiteral("1006 "));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("EP*"));
    Box(ControlId::GridText1)->setFocus();
    Box(ControlId::GridText1)->end(false);
    QTest::keyClicks(Box(ControlId::GridText1), "X");
    QCOMPARE(Table()->item(row, 1)->text(), QStringLiteral("EP*X"));
    QCOMPARE(Table()->item(0, 1)->text(), QString());
  }

  void theKeyboardGetsInAndOutOfTheGrid() {
    ChooseExampleJob();
    ClickTab(1);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    ClickRow(TableRowOf(QStringLiteral("1005 ")));
    Table()->setFocus();

    // The arrow keys move the current row; the boxes follow as for a click.
    QTest::keyClick(Table(), Qt::Key_Down);
    QCOMPARE(Table()->currentRow(), TableRowOf(QStringLiteral("1006 ")));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("EP*"));
    QTest::keyClick(Table(), Qt::Key_Up);
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("TREE"));

    // Tab and Shift+Tab leave the grid for the controls beside it.
    QTest::keyClick(Table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window_->Features()->FindButton());
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Box(ControlId::ComText1)));

    // The access keys of the two boxes and of "Done".
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Box(ControlId::GridText1)));
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Box(ControlId::ComText1)));
    QTest::keyClick(window_.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(window_->Widget(ControlId::Frame2)->isVisible());  // an animated click
  }

  void ctrlFOpensFindWheneverThePageShows() {
    ChooseExampleJob();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    ClickTab(1);
    Tabs()->setFocus();  // as after a click on the tab
    QTest::keyClick(Tabs(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window_->Features()->FindDialog()->isVisible());
    window_->Features()->FindDialog()->hide();
    // Not from another page.
    ClickTab(2);
    QTest::keyClick(Tabs(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window_->Features()->FindDialog()->isVisible());
  }

  void longTextsEndInAnEllipsisAndShowWholeInATooltip() {
    ChooseExampleJob();
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1005 "));
    ClickRow(row);
    const QString long_text = QStringLiteral("TREE WITH A VERY LONG DESCRIPTION OF ITS KIND");
    Box(ControlId::GridText1)->setFocus();
    Box(ControlId::GridText1)->selectAll();
    QTest::keyClicks(Box(ControlId::GridText1), long_text);
    QCOMPARE(Table()->textElideMode(), Qt::ElideRight);
    QCOMPARE(Table()->item(row, 1)->toolTip(), long_text);
    QCOMPARE(Table()->item(row, 2)->toolTip(), QStringLiteral("OAK"));
    // The comment column reaches the grid's right edge.
    QHeaderView* header = Table()->horizontalHeader();
    QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2),
             Table()->viewport()->width());
  }

  void gridShowsHeadingsTheSpareRowAndTheEntriesOnce() {
    ChooseExampleJob();
    ClickTab(1);
    ClickTab(1);  // a second press on the marked tab rebuilds the grid, no doubles
    QVERIFY(window_->Widget(ControlId::Frame3)->isVisible());
    QVERIFY(Table()->isVisible());

    const auto headings = FeatureEditor::Headings();
    for (int column = 0; column < 3; ++column) {
      const QString heading = QString::fromStdString(headings[static_cast<std::size_t>(column)]);
      QCOMPARE(Table()->horizontalHeaderItem(column)->text(), heading);
      const int text_width = Table()->horizontalHeader()->fontMetrics().horizontalAdvance(heading);
      QVERIFY(Table()->columnWidth(column) >= text_width);
    }
    // Each column is as wide as its heading text, blanks included: the point heading
    // is wider than "Description", the comment heading widest.
    QVERIFY(Table()->columnWidth(0) > Table()->columnWidth(1));
    QVERIFY(Table()->columnWidth(2) > Table()->columnWidth(0));
    const FeatureEditor& grid = window_->Form().Editor();
    QCOMPARE(Table()->rowCount(), grid.Rows() - 1);
    for (int column = 0; column < 3; ++column)
      QCOMPARE(Table()->item(0, column)->text(), QString());
    QCOMPARE(Table()->item(1, 0)->text(), QStringLiteral("1 "));
    QCOMPARE(Table()->item(1, 2)->text(), QStringLiteral("IRON PIN"));
    QCOMPARE(Points().count(QStringLiteral("1005 ")), 1);

    // The boxes sit above the grid, "Done" below it with the added buttons beside it.
    const QRect grid_area = window_->Widget(ControlId::PointGrid1)->geometry();
    const QRect done = window_->Widget(ControlId::Command1)->geometry();
    QVERIFY(Box(ControlId::GridText1)->geometry().bottom() < grid_area.top());
    QVERIFY(done.top() > grid_area.bottom());
    for (QPushButton* button :
         {window_->Features()->FindButton(), window_->Features()->FileOrderButton()}) {
      QVERIFY(button->isVisible());
      QVERIFY(!button->geometry().intersects(done));
      QVERIFY(button->geometry().top() > grid_area.bottom());
      QVERIFY(window_->Widget(ControlId::Frame3)->rect().contains(button->geometry()));
      QVERIFY(button->width() >= button->sizeHint().width());
    }
  }

  void typingBeforeChoosingARowFillsOnlyTheSpareRow() {
    ChooseExampleJob();
    ClickTab(1);
    const QByteArray before = ReadPf();
    // The boxes show the spare row they edit: blank.
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::GridLabel1))->text(),
             QStringLiteral("POINT"));
    QCOMPARE(Box(ControlId::GridText1)->text(), QString());
    QTest::keyClicks(Box(ControlId::GridText1), "X");
    QCOMPARE(Table()->item(0, 1)->text(), QStringLiteral("X"));
    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    QVERIFY(!ReadPf().contains(",X,"));
    QCOMPARE(ReadPf().count('\n'), before.count('\n'));
  }

  void aChosenRowIsEditedKeystrokeByKeystrokeAndDoneSavesIt() {
    ChooseExampleJob();
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1005 "));
    QVERIFY(row > 0);
    ClickRow(row);
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::GridLabel1))->text(),
             QStringLiteral("1005 "));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("TREE"));
    QCOMPARE(Box(ControlId::ComText1)->text(), QStringLiteral("OAK"));

    Box(ControlId::GridText1)->setFocus();
    Box(ControlId::GridText1)->end(false);
    QTest::keyClicks(Box(ControlId::GridText1), "S");
    QCOMPARE(Table()->item(row, 1)->text(), QStringLiteral("TREES"));
    QTest::keyClicks(Box(ControlId::GridText1), ",BIG");
    QCOMPARE(Table()->item(row, 1)->text(), QStringLiteral("TREES,BIG"));

    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    QVERIFY(window_->Widget(ControlId::Frame2)->isVisible());
    QCOMPARE(window_->TabStrip()->currentIndex(), 0);  // the marked tab is the page shown
    QVERIFY(ReadPf().contains("1005 ,\"TREES,BIG\",OAK\r\n"));

    // Back on the page, the description with its comma is whole.
    ClickTab(1);
    QVERIFY(window_->Widget(ControlId::Frame3)->isVisible());
    QCOMPARE(Table()->item(TableRowOf(QStringLiteral("1005 ")), 1)->text(),
             QStringLiteral("TREES,BIG"));
  }

  void aShiftClickBlanksTheRowUnderTheMouse() {
    ChooseExampleJob();
    ClickTab(1);
    ClickRow(TableRowOf(QStringLiteral("1005 ")));
    const int row = TableRowOf(QStringLiteral("1008 "));
    ClickRow(row, Qt::ShiftModifier);
    for (int column = 0; column < 3; ++column)
      QCOMPARE(Table()->item(row, column)->text(), QStringLiteral(" "));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral(" "));
    QCOMPARE(Table()->item(TableRowOf(QStringLiteral("1005 ")), 1)->text(), QStringLiteral("TREE"));
    // With Ctrl as well it is an ordinary click.
    const int other = TableRowOf(QStringLiteral("1007 "));
    ClickRow(other, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(Table()->item(other, 1)->text(), QStringLiteral("CL"));
    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    QVERIFY(ReadPf().contains("\r\n , , \r\n"));
  }

  void headingClicksSortTheViewAndFileOrderRestoresIt() {
    ChooseExampleJob();
    ClickTab(1);
    const QStringList file_order = Points();
    QHeaderView* header = Table()->horizontalHeader();
    const auto click_heading = [header](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const int widths[] = {Table()->columnWidth(0), Table()->columnWidth(1),
                          Table()->columnWidth(2)};
    click_heading(1);
    QVERIFY(header->isSortIndicatorShown());
    for (int column = 0; column < 3; ++column)
      QCOMPARE(Table()->columnWidth(column), widths[column]);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList descriptions;
    for (int row = 1; row < Table()->rowCount(); ++row)
      descriptions << Table()->item(row, 1)->text().toLower();
    QStringList sorted = descriptions;
    std::stable_sort(sorted.begin(), sorted.end());
    QCOMPARE(descriptions, sorted);

    click_heading(1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    window_->Features()->FileOrderButton()->click();
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(Points(), file_order);
  }

  void theFindDialogFindsAndReplaces() {
    ChooseExampleJob();
    ClickTab(1);
    window_->Features()->FindButton()->click();
    auto* dialog = window_->Features()->FindDialog();
    QVERIFY(dialog->isVisible());
    dialog->FindText()->setText(QStringLiteral("oak"));
    dialog->FindNextButton()->click();
    const int row = TableRowOf(QStringLiteral("1005 "));
    QCOMPARE(Table()->currentRow(), row);
    QCOMPARE(Box(ControlId::ComText1)->text(), QStringLiteral("OAK"));

    dialog->FindText()->setText(QStringLiteral("IRON PIN"));
    dialog->ReplaceText()->setText(QStringLiteral("IRON ROD"));
    dialog->MatchCase()->setChecked(true);
    dialog->ReplaceAllButton()->click();
    QCOMPARE(dialog->Status()->text(), QStringLiteral("2 replacements."));
    QCOMPARE(Table()->item(1, 2)->text(), QStringLiteral("IRON ROD"));
    dialog->FindText()->setText(QStringLiteral("iron rod"));
    dialog->FindNextButton()->click();
    QCOMPARE(dialog->Status()->text(), QStringLiteral("Not found."));
    dialog->hide();
  }
};

QTEST_MAIN(FeaturePageTest)
#include "feature_page_qtest.moc"
