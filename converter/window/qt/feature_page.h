#pragma once
// The "Edit Features" page on Qt: the point-feature grid in the grid's place of the
// page, the description and comment boxes above it, "Done" below, and two additions,
// "Find..." (search and replace over descriptions and comments) and "File Order"
// (back from a sorted view; a click on a column heading sorts by that column).
// Everything it shows comes from Form1's feature grid, and every event goes to Form1.

#include <QDialog>
#include <QObject>

#include "window/feature_editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace polnex::shell {

class Form1;

// Search and replace over the grid's descriptions and comments; stays open beside
// the page while the user works.
class FindReplaceDialog final : public QDialog {
 public:
  FindReplaceDialog(Form1& form, QWidget* parent);

  QLineEdit* FindText() const { return find_text_; }
  QLineEdit* ReplaceText() const { return replace_text_; }
  QCheckBox* MatchCase() const { return match_case_; }
  QPushButton* FindNextButton() const { return find_next_; }
  QPushButton* ReplaceButton() const { return replace_; }
  QPushButton* ReplaceAllButton() const { return replace_all_; }
  QLabel* Status() const { return status_; }

 private:
  void FindNext();
  void Replace();
  void ReplaceAll();

  Form1& form_;
  QLineEdit* find_text_;
  QLineEdit* replace_text_;
  QCheckBox* match_case_;
  QPushButton* find_next_;
  QPushButton* replace_;
  QPushButton* replace_all_;
  QLabel* status_;
};

class FeaturePage final : public QObject {
 public:
  // `frame` is the page, `grid_area` the grid's place on it; the boxes and the
  // buttons are the page's controls, placed by the window.
  FeaturePage(Form1& form, QWidget* frame, QWidget* grid_area, QLineEdit* grid_text,
              QLineEdit* com_text, QPushButton* done, QPushButton* find, QPushButton* file_order);

  // Every row again, or one row's cells; the grid's current row is marked either way.
  void ShowGrid(const FeatureEditor& grid);
  void ShowRow(const FeatureEditor& grid, int row);

  // Fits the columns to the grid's width, after the window placed the page.
  void Place();
  // While a conversion runs nothing here takes input either, the find dialog included.
  void SetInputEnabled(bool enabled);

  QTableWidget* Table() const { return table_; }
  QPushButton* FindButton() const { return find_button_; }
  QPushButton* FileOrderButton() const { return file_order_button_; }
  FindReplaceDialog* FindDialog() const { return find_dialog_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRow(const FeatureEditor& grid, int row);
  void MarkCurrentRow(const FeatureEditor& grid);
  void ShowSortIndicator(const FeatureEditor& grid);
  void SizeColumnsToHeadings();

  Form1& form_;
  QTableWidget* table_;
  QPushButton* find_button_;
  QPushButton* file_order_button_;
  FindReplaceDialog* find_dialog_;
  bool showing_ = false;    // the page itself moves the grid's current cell
  bool following_ = false;  // the user's own press or move chose the row
};

}  // namespace polnex::shell
