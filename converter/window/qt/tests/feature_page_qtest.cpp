// The "Edit Features" page of the Qt window without a display: the grid with its
// headings and spare row, choosing, typing, Shift-blanking, "Done", sorting by a
// heading, the find dialog and the refusal before a job is chosen; the keyboard in
// and out of the grid, Ctrl+F, Enter for "Done", long texts with their tooltips, the
// boxes' captions, the columns in a larger window, the Replace dialog beside the row
// it found, and the question about unsaved edits on every way off the page.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>

#include "window/qt/feature_page.h"
#include "window/qt/main_window.h"

#include "qt_dialogs.h"
#include "scratch_paths.h"

using polnex::FeatureEditor;
using polnex::shell::ControlId;
using polnex::shell::MainWindow;
using polnex::shell::testing::AnswerQuestion;
using polnex::shell::testing::ChooseJobFile;
using polnex::shell::testing::CopyExampleJob;
using polnex::shell::testing::DialogGuard;
using polnex::shell::testing::QtPath;
using polnex::shell::testing::ReadBytes;
using polnex::shell::testing::ScratchDir;
using polnex::shell::testing::StartWindow;
using polnex::shell::testing::WhenModal;
using polnex::shell::testing::WriteBytes;

// Drives the real window with mouse and key events and checks the widgets, the editor behind them
// and the saved .pf file. init() and cleanup() run around each test, or each data row of one, so a
// test starts with a new window and no job chosen. Most tests then call ChooseExampleJob() and
// ClickTab(1) before they touch the grid. The directories outlive the single test, so files left
// there have to be dealt with in init().
class FeaturePageTest : public QObject {
  Q_OBJECT

 private:
  const ScratchDir install_{"qt_feature_page_install"};
  const ScratchDir jobs_{"qt_feature_page_jobs"};
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<DialogGuard> guard_;

  // The helpers ask window_ on each call and keep no pointers, since init() puts a new window in
  // its place for the next test.
  QTableWidget* Table() const { return window_->Features()->Table(); }
  // The cast is unchecked: pass only the id of a line edit, such as GridText1 or ComText1.
  QLineEdit* Box(ControlId id) const { return static_cast<QLineEdit*>(window_->Widget(id)); }
  QTabBar* Tabs() const { return window_->TabStrip()->tabBar(); }
  QString PfPath() const { return QtPath(jobs_, "SR12-A.pf"); }

  QByteArray ReadPf() const { return ReadBytes(PfPath()); }

  void ChooseExampleJob() { ChooseJobFile(*window_, QtPath(jobs_, "SR12-A.hvd")); }

  // A real press on the tab, not setCurrentIndex(): pressing the tab that is already marked
  // changes no index, yet the page has to react to it as well.
  void ClickTab(int index) {
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center());
  }

  // The table row (the spare row is the first) that shows `point`.
  int TableRowOf(const QString& point) const {
    // The whole text is compared, with the blank that ends a point's name: "1005 " is found,
    // "1005" is not. The first match counts. The answer holds only until the grid is sorted or
    // rebuilt, so look the row up again after that.
    for (int row = 0; row < Table()->rowCount(); ++row) {
      if (Table()->item(row, 0)->text() == point) return row;
    }
    return -1;
  }

  // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
  // table. The row must exist and be scrolled into view, or the point lies outside the visible
  // cells.
  void ClickRow(int table_row, Qt::KeyboardModifiers keys = {}) {
    const QRect cell = Table()->visualRect(Table()->model()->index(table_row, 1));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, keys, cell.center());
  }

  QStringList Points() const {
    QStringList points;
    // Starts at 1 to leave out the spare row. The points come in the order shown, which lets a
    // test compare the order before and after sorting.
    for (int row = 1; row < Table()->rowCount(); ++row) points << Table()->item(row, 0)->text();
    return points;
  }

 private slots:
  void init() {
    WriteBytes(QtPath(install_, "polnex.ini"), "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
    // The .pf files of an earlier test would carry its edits into this one, as jobs_ is shared by
    // the tests. SR12-B.pf can remain from the test that drops a second job.
    QFile::remove(PfPath());
    QFile::remove(QtPath(jobs_, "SR12-B.pf"));
    CopyExampleJob(QtPath(jobs_));
    // The guard stands before the window is made, and the settings file is written before that
    // too, so both are in place when the window starts.
    guard_ = std::make_unique<DialogGuard>();
    window_ = StartWindow(install_.Dir());
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    // The window goes first, so that nothing it does can come after the guard's list is read. A
    // dialog left in that list fails the test that has just run.
    window_.reset();
    QVERIFY2(guard_->Unanswered().isEmpty(),
             qPrintable("a dialog nobody answered: " + guard_->Unanswered().join(" | ")));
  }

  void beforeAJobIsChosenTheMessageShowsAndThePageStays() {
    QString text, title;
    // Set up before the click, because a modal box runs its own event loop and ClickTab() returns
    // only once the box is closed. The texts are copied out and compared later: a failing QCOMPARE
    // inside the lambda would leave only the lambda, with the box still open.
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
    // "Done" leads back to the first page; the point of the test is that the choice of row
    // survives this way out and back in.
    static_cast<QPushButton*>(window_->Widget(ControlId::Command1))->click();
    ClickTab(0);
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1006 "));
    QCOMPARE(Table()->currentRow(), row);
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::GridLabel1))->text(),
             QStringLiteral("1006 "));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("EP*"));
    Box(ControlId::GridText1)->setFocus();
    // The cursor goes to the end with nothing selected, so the key is added to the text: "EP*"
    // becomes "EP*X".
    Box(ControlId::GridText1)->end(false);
    QTest::keyClicks(Box(ControlId::GridText1), "X");
    QCOMPARE(Table()->item(row, 1)->text(), QStringLiteral("EP*X"));
    // The spare row takes what is typed while no row is chosen; its blank cell shows that the
    // choice was not lost on the way.
    QCOMPARE(Table()->item(0, 1)->text(), QString());
  }

  void theKeyboardGetsInAndOutOfTheGrid() {
    ChooseExampleJob();
    ClickTab(1);
    window_->activateWindow();
    // focusWidget() is null and shortcuts do not fire while the window is inactive, so the checks
    // below need it active first.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    ClickRow(TableRowOf(QStringLiteral("1005 ")));
    Table()->setFocus();

    // The arrow keys move the current row; the boxes follow as for a click.
    QTest::keyClick(Table(), Qt::Key_Down);
    QCOMPARE(Table()->currentRow(), TableRowOf(QStringLiteral("1006 ")));
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("EP*"));
    // 1005 and 1006 are neighbours in the file's order: Down went from "TREE" to "EP*", and Up has
    // to bring "TREE" back.
    QTest::keyClick(Table(), Qt::Key_Up);
    QCOMPARE(Box(ControlId::GridText1)->text(), QStringLiteral("TREE"));

    // Tab and Shift+Tab leave the grid for the controls beside it.
    QTest::keyClick(Table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window_->Features()->FindButton());
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Backtab, Qt::ShiftModifier);
    // QCOMPARE takes two values of one type, hence the cast from QLineEdit* to QWidget*.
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
    // Hidden again, or the check on the other page would find the dialog still open from the first
    // Ctrl+F and prove nothing.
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
    // Selecting everything makes the first key replace "TREE", so that the cell and its tooltip
    // end up with exactly long_text.
    Box(ControlId::GridText1)->selectAll();
    QTest::keyClicks(Box(ControlId::GridText1), long_text);
    QCOMPARE(Table()->textElideMode(), Qt::ElideRight);
    QCOMPARE(Table()->item(row, 1)->toolTip(), long_text);
    QCOMPARE(Table()->item(row, 2)->toolTip(), QStringLiteral("OAK"));
    // The comment column reaches the grid's right edge.
    QHeaderView* header = Table()->horizontalHeader();
    // A section's position plus its size is its right edge. Equal to the viewport's width, it
    // leaves neither a gap nor a part to scroll to.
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
      // horizontalAdvance() counts blanks at the end of the heading too, unlike a bounding
      // rectangle around the ink.
      const int text_width = Table()->horizontalHeader()->fontMetrics().horizontalAdvance(heading);
      QVERIFY(Table()->columnWidth(column) >= text_width);
    }
    // Each column is as wide as its heading text, blanks included: the point heading
    // is wider than "Description", the comment heading widest.
    QVERIFY(Table()->columnWidth(0) > Table()->columnWidth(1));
    QVERIFY(Table()->columnWidth(2) > Table()->columnWidth(0));
    const FeatureEditor& grid = window_->Form().Editor();
    // The editor counts one row more than the table, whose headings stand in a header and not in a
    // row. Table row 0 is the spare row, and the job's first point, "1 ", is in row 1.
    QCOMPARE(Table()->rowCount(), grid.Rows() - 1);
    for (int column = 0; column < 3; ++column)
      QCOMPARE(Table()->item(0, column)->text(), QString());
    QCOMPARE(Table()->item(1, 0)->text(), QStringLiteral("1 "));
    QCOMPARE(Table()->item(1, 2)->text(), QStringLiteral("IRON PIN"));
    // The second press on the tab must replace the rows; had it added them again, this count would
    // be 2.
    QCOMPARE(Points().count(QStringLiteral("1005 ")), 1);

    // The boxes sit above the grid, "Done" below it with the added buttons beside it.
    const QRect grid_area = window_->Widget(ControlId::PointGrid1)->geometry();
    const QRect done = window_->Widget(ControlId::Command1)->geometry();
    // geometry() is relative to the parent, so these comparisons mean something only while the
    // controls share one parent. bottom() is the last pixel row inside the box, so boxes that
    // merely touch still pass.
    QVERIFY(Box(ControlId::GridText1)->geometry().bottom() < grid_area.top());
    QVERIFY(done.top() > grid_area.bottom());
    for (QPushButton* button :
         {window_->Features()->FindButton(), window_->Features()->FileOrderButton()}) {
      QVERIFY(button->isVisible());
      QVERIFY(!button->geometry().intersects(done));
      QVERIFY(button->geometry().top() > grid_area.bottom());
      QVERIFY(window_->Widget(ControlId::Frame3)->rect().contains(button->geometry()));
      // A button narrower than its size hint would cut off its caption.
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
    // A saved spare row would put the description X between two commas. The equal number of line
    // ends shows that it was not written as a blank row either.
    QVERIFY(!ReadPf().contains(",X,"));
    QCOMPARE(ReadPf().count('\n'), before.count('\n'));
  }

  void aChosenRowIsEditedKeystrokeByKeystrokeAndDoneSavesIt() {
    ChooseExampleJob();
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1005 "));
    // Rules out both -1, point not found, and 0, the spare row, before the row is clicked.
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
    // The keys made "TREES" and then "TREES,BIG". The comma is part of the description, so the
    // field is written in quotes, while "OAK" stays bare; without the quotes the line would read
    // back as four fields.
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
    // Another row is made current first, so that the Shift-click has to act on the row under the
    // mouse, 1008. Row 1005 must still say "TREE" afterwards.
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
    // The blanked row stays in the file as a row of three single blanks. The line ends on both
    // sides make sure that this is the whole row and not a piece of a longer one.
    QVERIFY(ReadPf().contains("\r\n , , \r\n"));
  }

  void headingClicksSortTheViewAndFileOrderRestoresIt() {
    ChooseExampleJob();
    ClickTab(1);
    const QStringList file_order = Points();
    QHeaderView* header = Table()->horizontalHeader();
    // Five pixels in from the left edge keeps the press off the border between two sections, where
    // it would start a resize instead of a sort.
    const auto click_heading = [header](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Taken before the first sort, to show that the sort mark appears without changing the column
    // widths.
    const int widths[] = {Table()->columnWidth(0), Table()->columnWidth(1),
                          Table()->columnWidth(2)};
    click_heading(1);
    QVERIFY(header->isSortIndicatorShown());
    for (int column = 0; column < 3; ++column)
      QCOMPARE(Table()->columnWidth(column), widths[column]);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList descriptions;
    // The spare row is left out, as it keeps its place at the top. Lower case is compared because
    // the sort takes no notice of case.
    for (int row = 1; row < Table()->rowCount(); ++row)
      descriptions << Table()->item(row, 1)->text().toLower();
    QStringList sorted = descriptions;
    std::stable_sort(sorted.begin(), sorted.end());
    // The list equals its own sorted copy only if it was in ascending order already.
    QCOMPARE(descriptions, sorted);

    // A second click on the same heading turns the order round; "file order" must then undo both
    // the order and the mark in the header.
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
    // Lower case on purpose: while "match case" is off, "oak" has to find the comment "OAK".
    dialog->FindText()->setText(QStringLiteral("oak"));
    dialog->FindNextButton()->click();
    const int row = TableRowOf(QStringLiteral("1005 "));
    QCOMPARE(Table()->currentRow(), row);
    QCOMPARE(Box(ControlId::ComText1)->text(), QStringLiteral("OAK"));

    dialog->FindText()->setText(QStringLiteral("IRON PIN"));
    dialog->ReplaceText()->setText(QStringLiteral("IRON ROD"));
    dialog->MatchCase()->setChecked(true);
    dialog->ReplaceAllButton()->click();
    // The count covers the whole grid, where "IRON PIN" stands twice, the first time in table row
    // 1.
    QCOMPARE(dialog->Status()->text(), QStringLiteral("2 replacements."));
    QCOMPARE(Table()->item(1, 2)->text(), QStringLiteral("IRON ROD"));
    // "Match case" is still on from the replacement, so "iron rod" must not match the "IRON ROD"
    // just written.
    dialog->FindText()->setText(QStringLiteral("iron rod"));
    dialog->FindNextButton()->click();
    QCOMPARE(dialog->Status()->text(), QStringLiteral("Not found."));
    dialog->hide();
  }

  void enterInABoxOfThePagePressesDone() {
    ChooseExampleJob();
    ClickTab(1);
    const int row = TableRowOf(QStringLiteral("1005 "));
    ClickRow(row);
    Box(ControlId::GridText1)->setFocus();
    Box(ControlId::GridText1)->selectAll();
    QTest::keyClicks(Box(ControlId::GridText1), "STUMP");
    // No button is clicked here: the Return key alone has to save the row and lead back to the
    // first page.
    QTest::keyClick(Box(ControlId::GridText1), Qt::Key_Return);
    QVERIFY(window_->Widget(ControlId::Frame2)->isVisible());
    QVERIFY(ReadPf().contains("1005 ,STUMP,OAK\r\n"));
  }

  void theBoxesHaveCaptionsWithTheirAccessKeys() {
    ChooseExampleJob();
    ClickTab(1);
    const std::pair<ControlId, ControlId> captions[] = {
        {ControlId::GridTextLabel1, ControlId::GridText1},
        {ControlId::ComTextLabel1, ControlId::ComText1}};
    for (const auto& [caption, box] : captions) {
      auto* label = static_cast<QLabel*>(window_->Widget(caption));
      QVERIFY(label->isVisible());
      // The buddy is the widget that a label's access key moves to. The ampersand marks the key,
      // so "De&scription" answers to Alt+S and "Commen&t" to Alt+T.
      QCOMPARE(label->buddy(), window_->Widget(box));
      QVERIFY(label->geometry().bottom() < window_->Widget(box)->geometry().top());
      QVERIFY(label->width() >= label->sizeHint().width());
    }
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::GridTextLabel1))->text(),
             QStringLiteral("De&scription"));
    QCOMPARE(static_cast<QLabel*>(window_->Widget(ControlId::ComTextLabel1))->text(),
             QStringLiteral("Commen&t"));
  }

  void headingsKeepRoomForTheSortMarkAndColumnsWidenWithTheWindow() {
    ChooseExampleJob();
    ClickTab(1);
    QHeaderView* header = Table()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QVERIFY(header->isSortIndicatorShown());
    // The width the current style keeps for the sort mark. It is asked of all three columns,
    // although only column 1 is sorted, because a click may put the mark on any of them.
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const auto headings = FeatureEditor::Headings();
    for (int column = 0; column < 3; ++column) {
      const QString heading = QString::fromStdString(headings[static_cast<std::size_t>(column)]);
      QVERIFY2(
          Table()->columnWidth(column) >= header->fontMetrics().horizontalAdvance(heading) + mark,
          qPrintable(heading));
    }
    window_->Features()->FileOrderButton()->click();

    auto widths = [this] {
      return std::array<int, 3>{Table()->columnWidth(0), Table()->columnWidth(1),
                                Table()->columnWidth(2)};
    };
    const auto narrow = widths();
    // Only the width grows, by 300 pixels. No column may shrink, together they must gain, and the
    // last must still end at the viewport's edge.
    window_->resize(window_->size() + QSize(300, 0));
    QApplication::processEvents();
    const auto wide = widths();
    for (int column = 0; column < 3; ++column)
      QVERIFY(wide[static_cast<std::size_t>(column)] >= narrow[static_cast<std::size_t>(column)]);
    QVERIFY(wide[0] + wide[1] + wide[2] > narrow[0] + narrow[1] + narrow[2]);
    QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2),
             Table()->viewport()->width());
  }

  void theReplaceDialogLeavesTheFoundRowFreeAndChosen() {
    ChooseExampleJob();
    ClickTab(1);
    window_->Features()->FindButton()->click();
    auto* dialog = window_->Features()->FindDialog();
    QVERIFY(dialog->isVisible());
    const int found = TableRowOf(QStringLiteral("1005 "));
    // The dialog is a window of its own, so the row is put into screen coordinates to be compared
    // with frameGeometry(), which includes the title bar. The width is the viewport's, so the
    // strip covers the whole row and not just its first cell.
    auto row_on_screen = [this](int row) {
      const QRect cell = Table()->visualRect(Table()->model()->index(row, 0));
      return QRect(Table()->viewport()->mapToGlobal(cell.topLeft()),
                   QSize(Table()->viewport()->width(), cell.height()));
    };
    // The dialog laid over the row it is about to find.
    dialog->move(row_on_screen(found).topLeft() - QPoint(0, 10));
    QApplication::processEvents();
    // Confirms that the dialog really covers the row first; otherwise the opposite check after the
    // search would pass without the dialog having moved.
    QVERIFY(dialog->frameGeometry().intersects(row_on_screen(found)));
    dialog->FindText()->setText(QStringLiteral("oak"));
    dialog->FindNextButton()->click();
    QApplication::processEvents();
    QCOMPARE(Table()->currentRow(), found);
    // The current row and the selected row are separate things in Qt, so both are checked.
    QVERIFY(Table()->selectionModel()->isRowSelected(found, QModelIndex()));
    QVERIFY(!dialog->frameGeometry().intersects(row_on_screen(found)));
    dialog->hide();
  }

  // Every way off the page with unsaved edits asks first; each answer does what it
  // says. The ways: 0 Ctrl+Tab, 1 a press on another tab, 2 another job dropped on
  // the window, 3 closing the window.
  void unsavedEditsAreAskedAboutOnTheWayOut_data() {
    // The columns' names and types must agree with the QFETCH lines of the test. "saved" is
    // whether the edit reaches the file, "left" whether the way out is carried through.
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("left");
    QTest::newRow("Ctrl+Tab, Cancel") << 0 << "Cancel" << false << false;
    QTest::newRow("Ctrl+Tab, Save") << 0 << "Save" << true << true;
    QTest::newRow("another tab, Don't Save") << 1 << "Don't Save" << false << true;
    QTest::newRow("another tab, Cancel") << 1 << "Cancel" << false << false;
    QTest::newRow("another job, Save") << 2 << "Save" << true << true;
    QTest::newRow("another job, Cancel") << 2 << "Cancel" << false << false;
    QTest::newRow("closing, Cancel") << 3 << "Cancel" << false << false;
    QTest::newRow("closing, Don't Save") << 3 << "Don't Save" << false << true;
    QTest::newRow("closing, Save") << 3 << "Save" << true << true;
  }

  void unsavedEditsAreAskedAboutOnTheWayOut() {
    QFETCH(int, way);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(bool, left);
    // The second job is there for way 2, which drops it on the window.
    CopyExampleJob(QtPath(jobs_), QStringLiteral("SR12-B"));
    ChooseExampleJob();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    ClickTab(1);
    const QByteArray before = ReadPf();
    const int row = TableRowOf(QStringLiteral("1005 "));
    ClickRow(row);
    Box(ControlId::GridText1)->setFocus();
    Box(ControlId::GridText1)->selectAll();
    QTest::keyClicks(Box(ControlId::GridText1), "STUMP");

    // Set up before the way out is tried, since the question is modal and holds up the call that
    // raises it. What it showed is read from the returned object afterwards.
    auto question = AnswerQuestion(answer);
    QMimeData other;
    switch (way) {
      case 0: QTest::keyClick(Box(ControlId::GridText1), Qt::Key_Tab, Qt::ControlModifier); break;
      case 1: ClickTab(2); break;
      case 2: {
        other.setUrls({QUrl::fromLocalFile(QtPath(jobs_, "SR12-B.HVD"))});
        // The enter event comes before the drop, in the order of a real drag.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        break;
      }
      default: window_->close(); break;
    }
    QVERIFY(question->shown);
    QCOMPARE(question->text, QStringLiteral("Save the changes to SR12-A.pf?"));
    QCOMPARE(question->buttons, (QStringList{"Cancel", "Don't Save", "Save"}));
    QCOMPARE(ReadPf().contains("1005 ,STUMP,OAK\r\n"), saved);
    // Stronger than the missing "STUMP": without a save the file must be the same byte for byte.
    if (!saved) QCOMPARE(ReadPf(), before);
    // For "another job, Save" left is true but the page stays, so on_page must be true. For
    // "closing, Don't Save" the window is gone, so it must be false.
    const bool on_page = window_->isVisible() && window_->Widget(ControlId::Frame3)->isVisible();
    QCOMPARE(on_page, !left || way == 2);  // another job leaves the page showing
    if (!left) {
      // Still there: the edit in the grid and the page's tab marked.
      QCOMPARE(Table()->item(row, 1)->text(), QStringLiteral("STUMP"));
      QCOMPARE(window_->TabStrip()->currentIndex(), 1);
      QCOMPARE(window_->isVisible(), true);
    }
    const std::string chosen = window_->Form().State().ChosenPath;
    // The chosen path moves to SR12-B only when the dropped job was let in; after "Cancel" the
    // window keeps the job it had.
    QCOMPARE(QString::fromStdString(chosen).endsWith("SR12-B.HVD"), way == 2 && left);
    QCOMPARE(window_->isVisible(), !(way == 3 && left));
  }
};

// QTEST_MAIN makes the QApplication and runs the private slots as tests. The class is declared in
// a .cpp file, so the moc output has to be included at the end, after the class.
QTEST_MAIN(FeaturePageTest)
#include "feature_page_qtest.moc"
