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

// Control ids of the page's two added buttons.
inline constexpr int kFindButtonId = 900;
inline constexpr int kFileOrderButtonId = 901;

class FeaturePage {
 public:
  // `frame` is the page's container, `grid` the list view in the grid's place.
  FeaturePage(Form1& form, HWND owner, HWND frame, HWND grid, HFONT font);
  FeaturePage(const FeaturePage&) = delete;
  FeaturePage& operator=(const FeaturePage&) = delete;

  void ShowGrid(const FeatureEditor& grid);
  void ShowRow(const FeatureEditor& grid, int row);

  // Places the added buttons and sizes the columns; `extra` is the room a larger
  // window gives (the buttons follow "Done": down with the grid, centred under it).
  void Place(double pixels_per_twip, HFONT font, SIZE extra);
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
