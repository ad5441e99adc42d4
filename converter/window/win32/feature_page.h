#pragma once
// The "Edit Features" page on Win32: the point-feature grid as a list view in report
// mode (the heading row is its header, the spare row its first line), the page's
// boxes and "Done" from the control table, and two additions in the row of "Done":
// "Find..." (the system's Find/Replace dialog over descriptions and comments) and
// "File Order" (back from a sorted view; a click on a column heading sorts by it).
// Everything shown comes from Form1's feature grid, and every event goes to Form1.

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <string>

#include "window/feature_editor.h"

namespace polnex::shell {

class Form1;

class FeaturePage {
 public:
  // `grid` is the list view in the grid's place, `find` and `file_order` the page's
  // two added buttons; the window places them all.
  FeaturePage(Form1& form, HWND owner, HWND grid, HWND find, HWND file_order);
  FeaturePage(const FeaturePage&) = delete;
  FeaturePage& operator=(const FeaturePage&) = delete;

  void ShowGrid(const FeatureEditor& grid);
  void ShowRow(const FeatureEditor& grid, int row);

  // Fits the columns to the grid's width, after the window placed the page.
  void Place();
  void SetEnabled(bool enabled);

  // The grid's notifications and the two buttons; true when handled.
  bool OnNotify(const NMHDR& header, LRESULT& result);
  bool OnCommand(int id);
  // The find dialog's messages (its registered message to the owner).
  bool OnFindMessage(UINT message, LPARAM lparam);
  // Messages meant for the modeless find dialog; true when it took the message.
  bool FindDialogMessage(MSG& msg);
  void OpenFindDialog();

  HWND Grid() const { return grid_; }
  HWND FindButton() const { return find_button_; }
  HWND FileOrderButton() const { return file_order_button_; }
  HWND FindDialog() const { return find_dialog_; }

 private:
  static LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  void FillRow(const FeatureEditor& grid, int row);
  void MarkCurrentRow(const FeatureEditor& grid);
  void ShowSortIndicator(const FeatureEditor& grid);
  void SizeColumnsToHeadings();
  void MouseDown(LPARAM point, bool shift, bool ctrl);

  Form1& form_;
  HWND owner_;
  HWND grid_;
  HWND find_button_;
  HWND file_order_button_;
  HWND find_dialog_ = nullptr;
  UINT find_message_;
  FINDREPLACEA find_{};
  std::array<char, 256> find_text_{};
  std::array<char, 256> replace_text_{};
  bool showing_ = false;    // the page itself moves the grid's current row
  bool following_ = false;  // the user's own press or move chose the row
};

}  // namespace polnex::shell
