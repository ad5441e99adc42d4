#include "window/qt/feature_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "window/form1.h"
#include "window/layout.h"
#include "window/qt/qt_text.h"

namespace polnex::shell {

namespace {

// The point-feature file is single-byte Windows-1252 text.
QString ToQt(std::string_view text) { return FromWindows1252(text); }
std::string FromQt(const QString& text) { return ToWindows1252(text); }

// The grid's row 0 is its heading row, which Qt keeps apart as the header: the
// spare row 1 is the table's first row.
int TableRow(int grid_row) { return grid_row - 1; }
int GridRow(int table_row) { return table_row + 1; }

}  // namespace

FindReplaceDialog::FindReplaceDialog(Form1& form, QWidget* parent)
    : QDialog(parent),
      form_(form),
      find_text_(new QLineEdit(this)),
      replace_text_(new QLineEdit(this)),
      match_case_(new QCheckBox(QStringLiteral("Match &case"), this)),
      find_next_(new QPushButton(QStringLiteral("&Find Next"), this)),
      replace_(new QPushButton(QStringLiteral("&Replace"), this)),
      replace_all_(new QPushButton(QStringLiteral("Replace &All"), this)),
      status_(new QLabel(this)) {
  setObjectName(QStringLiteral("FindReplace"));
  setWindowTitle(QStringLiteral("Find and Replace"));
  setModal(false);
  status_->setTextFormat(Qt::PlainText);
  auto* close = new QPushButton(QStringLiteral("Close"), this);

  auto* layout = new QGridLayout(this);
  auto* find_label = new QLabel(QStringLiteral("Fi&nd what:"), this);
  find_label->setBuddy(find_text_);
  auto* replace_label = new QLabel(QStringLiteral("Re&place with:"), this);
  replace_label->setBuddy(replace_text_);
  layout->addWidget(find_label, 0, 0);
  layout->addWidget(find_text_, 0, 1);
  layout->addWidget(find_next_, 0, 2);
  layout->addWidget(replace_label, 1, 0);
  layout->addWidget(replace_text_, 1, 1);
  layout->addWidget(replace_, 1, 2);
  layout->addWidget(match_case_, 2, 1);
  layout->addWidget(replace_all_, 2, 2);
  layout->addWidget(status_, 3, 0, 1, 2);
  layout->addWidget(close, 3, 2);
  find_next_->setDefault(true);

  connect(find_next_, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(replace_, &QPushButton::clicked, this, [this] { Replace(); });
  connect(replace_all_, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void FindReplaceDialog::FindNext() {
  const auto match = form_.FindNext(FromQt(find_text_->text()), match_case_->isChecked());
  status_->setText(match ? QString() : QStringLiteral("Not found."));
}

void FindReplaceDialog::Replace() {
  const auto match = form_.Replace(FromQt(find_text_->text()), FromQt(replace_text_->text()),
                                   match_case_->isChecked());
  status_->setText(match ? QString() : QStringLiteral("No further match."));
}

void FindReplaceDialog::ReplaceAll() {
  const std::size_t count = form_.ReplaceAll(
      FromQt(find_text_->text()), FromQt(replace_text_->text()), match_case_->isChecked());
  status_->setText(count == 1 ? QStringLiteral("1 replacement.")
                              : QStringLiteral("%1 replacements.").arg(count));
}

FeaturePage::FeaturePage(Form1& form, QWidget* frame, QWidget* grid_area, QLineEdit* grid_text,
                         QLineEdit* com_text, QPushButton* done, QPushButton* find,
                         QPushButton* file_order)
    : QObject(frame),
      form_(form),
      table_(new QTableWidget(0, FeatureEditor::kColumns, grid_area)),
      find_button_(find),
      file_order_button_(file_order),
      find_dialog_(new FindReplaceDialog(form, frame->window())) {
  table_->setObjectName(QStringLiteral("PointGridTable"));

  auto* layout = new QVBoxLayout(grid_area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);

  QStringList headings;
  for (const std::string& heading : FeatureEditor::Headings()) headings << ToQt(heading);
  table_->setHorizontalHeaderLabels(headings);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->horizontalHeader()->setSectionsClickable(true);
  // The comment column takes the rest of the grid's width.
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();  // no fixed column
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Descriptions and comments are edited in the boxes above; the point never.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  // A long description or comment ends in an ellipsis; its tooltip shows it whole.
  table_->setTextElideMode(Qt::ElideRight);
  // Tab and Shift+Tab leave the grid for the next and previous control; the arrow
  // keys move the current row, and the boxes follow it.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setRowCount(1);  // the spare row
  // The chosen row stands out as much when the focus is in a box or the search dialog.
  QPalette palette = table_->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  table_->setPalette(palette);
  SizeColumnsToHeadings();
  table_->viewport()->installEventFilter(this);

  // The row the user moves to, by mouse or keyboard, is the row the boxes edit.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (showing_ || row < 0) return;
    following_ = true;
    form_.PointGrid1_Click(GridRow(row));
    following_ = false;
  });
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
    following_ = true;
    form_.PointGrid1_Click(GridRow(row));
    following_ = false;
  });
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { form_.PointGrid1_HeadClick(column); });

  // Keystrokes only: texts that Form1 puts into the boxes are already in the grid.
  connect(grid_text, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.GridText1_Change(FromQt(text)); });
  connect(com_text, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.ComText1_Change(FromQt(text)); });
  connect(done, &QPushButton::clicked, this, [this] { form_.Command1_Click(); });

  connect(find_button_, &QPushButton::clicked, this, [this] {
    find_dialog_->show();
    find_dialog_->raise();
    find_dialog_->activateWindow();
    find_dialog_->FindText()->setFocus();
    find_dialog_->FindText()->selectAll();
  });
  // Whenever the page shows, wherever the focus is (the tab strip included).
  auto* find_shortcut = new QShortcut(QKeySequence::Find, frame);
  find_shortcut->setContext(Qt::WindowShortcut);
  connect(find_shortcut, &QShortcut::activated, find_button_, &QPushButton::click);
  connect(file_order_button_, &QPushButton::clicked, this, [this] { form_.ShowFileOrder(); });
}

bool FeaturePage::eventFilter(QObject* watched, QEvent* event) {
  // The columns follow the grid's width, whatever made it change.
  if (event->type() == QEvent::Resize && watched == table_->viewport()) SizeColumnsToHeadings();
  // The event's type first: the viewport also reports while the grid is being
  // destroyed, when the grid can no longer be asked for its viewport.
  if (event->type() == QEvent::MouseButtonPress && watched == table_->viewport()) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const QModelIndex index = table_->indexAt(press->position().toPoint());
    if (index.isValid()) {
      const Qt::KeyboardModifiers keys = press->modifiers();
      // The press makes its row current, as the grid does, before a Shift press
      // blanks it: a Shift press blanks the row under the mouse, never another one.
      following_ = true;
      form_.PointGrid1_MouseDown(GridRow(index.row()), keys.testFlag(Qt::ShiftModifier),
                                 keys.testFlag(Qt::ControlModifier),
                                 keys.testFlag(Qt::AltModifier));
      following_ = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

void FeaturePage::SizeColumnsToHeadings() {
  // Each column at least as wide as its heading with room for the sort mark beside it,
  // so that sorting never cuts a heading; a wider grid shares its room out among them.
  QHeaderView* header = table_->horizontalHeader();
  const bool marked = header->isSortIndicatorShown();
  header->setSortIndicatorShown(true);
  const QFontMetrics metrics(header->font());
  const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  std::vector<int> needed;
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    const QString heading = table_->horizontalHeaderItem(column)->text();
    needed.push_back(std::max(header->sectionSizeHint(column),
                              metrics.horizontalAdvance(heading) + mark + 4 * margin));
  }
  header->setSortIndicatorShown(marked);
  const std::vector<int> widths = ColumnWidths(needed, table_->viewport()->width());
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    table_->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
  }
}

void FeaturePage::FillRow(const FeatureEditor& grid, int row) {
  const int table_row = TableRow(row);
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    const QString text = ToQt(grid.TextMatrix(row, column));
    QTableWidgetItem* item = table_->item(table_row, column);
    if (!item) {
      item = new QTableWidgetItem(text);
      table_->setItem(table_row, column, item);
    } else if (item->text() != text) {
      item->setText(text);
    }
    // The whole text, for a cell too narrow for it.
    const QString tip = column == FeatureEditor::kPointColumn ? QString() : text.trimmed();
    if (item->toolTip() != tip) item->setToolTip(tip);
  }
}

void FeaturePage::MarkCurrentRow(const FeatureEditor& grid) {
  // A row the user pressed or moved to is marked by the table itself; moving it here
  // first could scroll it away from under the mouse before the press is handled.
  if (following_) return;
  const int table_row = TableRow(grid.Row());
  const int column = std::max(table_->currentColumn(), 0);
  if (table_->currentRow() != table_row) table_->setCurrentCell(table_row, column);
  table_->selectRow(table_row);
  table_->scrollToItem(table_->item(table_row, column));
  // The search dialog must not hide the row it found.
  if (find_dialog_->isVisible()) {
    const QRect row(table_->viewport()->mapToGlobal(
                        table_->visualRect(table_->model()->index(table_row, 0)).topLeft()),
                    QSize(table_->viewport()->width(), table_->rowHeight(table_row)));
    const QRect frame = find_dialog_->frameGeometry();
    const QRect screen = find_dialog_->screen()->availableGeometry();
    const PixelRect moved = ClearOfRow({frame.x(), frame.y(), frame.width(), frame.height()},
                                       {row.x(), row.y(), row.width(), row.height()},
                                       {screen.x(), screen.y(), screen.width(), screen.height()});
    if (moved.top != frame.y()) find_dialog_->move(moved.left, moved.top);
  }
}

void FeaturePage::ShowSortIndicator(const FeatureEditor& grid) {
  QHeaderView* header = table_->horizontalHeader();
  if (const auto column = grid.SortColumn()) {
    header->setSortIndicatorShown(true);
    header->setSortIndicator(*column,
                             grid.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
  } else {
    header->setSortIndicatorShown(false);
  }
}

void FeaturePage::ShowGrid(const FeatureEditor& grid) {
  showing_ = true;
  table_->setUpdatesEnabled(false);
  table_->setRowCount(grid.Rows() - 1);
  for (int row = FeatureEditor::kSpareRow; row < grid.Rows(); ++row) FillRow(grid, row);
  ShowSortIndicator(grid);
  MarkCurrentRow(grid);
  table_->setUpdatesEnabled(true);
  showing_ = false;
}

void FeaturePage::ShowRow(const FeatureEditor& grid, int row) {
  showing_ = true;
  if (row >= FeatureEditor::kSpareRow && row < grid.Rows() && TableRow(row) < table_->rowCount()) {
    FillRow(grid, row);
  }
  MarkCurrentRow(grid);
  showing_ = false;
}

void FeaturePage::SetInputEnabled(bool enabled) {
  find_button_->setEnabled(enabled);
  file_order_button_->setEnabled(enabled);
  find_dialog_->setEnabled(enabled);
}

void FeaturePage::Place() { SizeColumnsToHeadings(); }

}  // namespace polnex::shell
