/*
 * Shows the form's feature grid in a Win32 list view and passes the user's presses, row moves,
 * heading clicks and search requests back to the form. Data flows out through ShowGrid and
 * ShowRow, which copy cells and then mark the current row; events flow in through the grid's
 * subclass procedure and the handlers that the main window calls. Two flags keep the directions
 * apart: showing_ stops a selection made here from being reported as the user's, and following_
 * stops the page from moving a mark that the user is just setting.
 */
#include "window/win32/feature_page.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "window/form1.h"
#include "window/layout.h"
#include "window/win32/main_window.h"

namespace polnex::shell {

namespace {

constexpr UINT_PTR kGridSubclass = 2;

// The grid's row 0 is its heading row, which the list view keeps apart as its
// header: the spare row 1 is the list's first item.
int ItemOf(int grid_row) { return grid_row - 1; }
// The inverse of ItemOf: item 0 is grid row 1. Items from hit tests and notifications are turned
// into rows here before the form sees them.
int GridRow(int item) { return item + 1; }

int ItemCount(HWND grid) { return static_cast<int>(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0)); }

// LVITEMA takes a pointer to writable text, hence the copy; it needs to live only until
// SendMessageA returns.
void SetCell(HWND grid, int item, int column, const std::string& text) {
  std::string copy = text;
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = copy.data();
  SendMessageA(grid, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

// The buffer includes the closing zero, so at most 4095 characters come back; a longer text is
// cut.
std::string Cell(HWND grid, int item, int column) {
  std::string text(4096, '\0');
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = text.data();
  cell.cchTextMax = static_cast<int>(text.size());
  const auto length = SendMessageA(grid, LVM_GETITEMTEXTA, static_cast<WPARAM>(item),
                                   reinterpret_cast<LPARAM>(&cell));
  // The message returns the length without the closing zero, and the string is cut to it;
  // otherwise the padding zeros would make every comparison in FillRow fail.
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
  return text;
}

}  // namespace

FeaturePage::FeaturePage(Form1& form, HWND owner, HWND grid, HWND find, HWND file_order)
    : form_(form),
      owner_(owner),
      grid_(grid),
      find_button_(find),
      file_order_button_(file_order),
      find_message_(RegisterWindowMessageA(FINDMSGSTRINGA)) {
  // The first argument is the mask of styles to change, so other extended styles keep their state.
  SendMessageA(grid_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const auto headings = FeatureEditor::Headings();
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    std::string heading = headings[static_cast<std::size_t>(column)];
    LVCOLUMNA entry{};
    entry.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.fmt = LVCFMT_LEFT;
    // A provisional width: SizeColumnsToHeadings sets the real one when the page is placed or
    // filled.
    entry.cx = 60;
    entry.pszText = heading.data();
    entry.iSubItem = column;
    SendMessageA(grid_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&entry));
  }
  // The spare row.
  LVITEMA spare{};
  spare.mask = LVIF_TEXT;
  spare.pszText = const_cast<char*>("");
  SendMessageA(grid_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&spare));
  // The subclass keeps a bare pointer to this object, so the page must outlive the grid's mouse
  // messages. MainWindow's destructor keeps that order: it destroys the window first and the page
  // after it.
  SetWindowSubclass(grid_, GridProc, kGridSubclass, reinterpret_cast<DWORD_PTR>(this));
}

// Runs ahead of the list view's own handling, so the form learns of a press before the list moves
// its selection. The message is then passed on in every case, or the list would not react to the
// mouse.
LRESULT CALLBACK FeaturePage::GridProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<FeaturePage*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      self->MouseDown(lparam, (wparam & MK_SHIFT) != 0, (wparam & MK_CONTROL) != 0);
      break;
    default: break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

void FeaturePage::MouseDown(LPARAM point, bool shift, bool ctrl) {
  LVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  const int item =
      static_cast<int>(SendMessageA(grid_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A press below the last row hits no item and gives -1.
  if (item < 0) return;
  // The press makes its row current before a Shift press blanks it: a Shift press
  // blanks the row under the mouse, never another one.
  following_ = true;
  // A mouse message carries Shift and Ctrl but not Alt, so Alt is read from the keyboard state,
  // which is negative while the key is down.
  form_.PointGrid1_MouseDown(GridRow(item), shift, ctrl, GetKeyState(VK_MENU) < 0);
  following_ = false;
}

// True means handled, with `result` as the answer to WM_NOTIFY. False leaves the notification to
// the main window, which looks after the tab strip itself.
bool FeaturePage::OnNotify(const NMHDR& header, LRESULT& result) {
  result = 0;
  if (header.hwndFrom != grid_) return false;
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      // The row the user moves to, by mouse or keyboard, is the row the boxes edit.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Moving from one row to another reports both, the old one losing the selection and the new
      // one gaining it; only the gain passes this test.
      const bool selected =
          (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
      if (!showing_ && selected && change.iItem >= 0 && !form_.Busy()) {
        following_ = true;
        form_.PointGrid1_Click(GridRow(change.iItem));
        following_ = false;
      }
      return true;
    }
    case NM_CLICK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      // A click on the row already selected changes no state, so only this case reports it. A
      // click on another row can reach the form twice, here and through LVN_ITEMCHANGED, so
      // PointGrid1_Click has to bear a repeat.
      if (click.iItem >= 0 && !form_.Busy()) {
        following_ = true;
        form_.PointGrid1_Click(GridRow(click.iItem));
        following_ = false;
      }
      return true;
    }
    case NM_CUSTOMDRAW: {
      // The chosen row is drawn in the selection's own colours also while the focus is
      // in a box or in the search dialog, not in the faint grey of an unfocused list.
      auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header));
      result = CDRF_DODEFAULT;
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this answer the list view sends no CDDS_ITEMPREPAINT for its rows, and the
        // branch below would never run.
        result = CDRF_NOTIFYITEMDRAW;
      } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && GetFocus() != grid_) {
        const auto item = static_cast<WPARAM>(draw.nmcd.dwItemSpec);
        if (SendMessageA(grid_, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED) {
          // While this flag is set the list view paints its own selection colours and ignores the
          // two set below.
          draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
          draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
          draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
      }
      return true;
    }
    case LVN_COLUMNCLICK:
      // Columns count from 0 on both sides, so the index goes to the form without the shift that
      // rows need.
      if (!form_.Busy())
        form_.PointGrid1_HeadClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return true;
    default: return false;
  }
}

// MainWindow::OnCommand asks here first; false lets it go on to its own controls.
bool FeaturePage::OnCommand(int id) {
  if (id == ControlNumber(ControlId::FindFeatures)) {
    OpenFindDialog();
    return true;
  }
  if (id == ControlNumber(ControlId::FileOrder)) {
    form_.ShowFileOrder();
    return true;
  }
  return false;
}

void FeaturePage::OpenFindDialog() {
  if (find_dialog_) {
    ShowWindow(find_dialog_, SW_SHOW);
    SetActiveWindow(find_dialog_);
    return;
  }
  // The dialog is modeless: ReplaceTextA returns at once, and the dialog goes on using this
  // structure and both buffers until it closes, so they are members. The buffers are not cleared
  // here, so a reopened dialog starts with the earlier texts.
  find_ = {};
  find_.lStructSize = sizeof(find_);
  find_.hwndOwner = owner_;
  find_.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_HIDEWHOLEWORD;
  find_.lpstrFindWhat = find_text_.data();
  find_.wFindWhatLen = static_cast<WORD>(find_text_.size());
  find_.lpstrReplaceWith = replace_text_.data();
  find_.wReplaceWithLen = static_cast<WORD>(replace_text_.size());
  find_dialog_ = ReplaceTextA(&find_);
}

bool FeaturePage::OnFindMessage(UINT message, LPARAM lparam) {
  // A failed registration gives 0, which is also the number of WM_NULL; without the second test
  // such a message would have its lparam read as a pointer.
  if (message != find_message_ || !find_message_) return false;
  const auto& request = *reinterpret_cast<const FINDREPLACEA*>(lparam);
  if (request.Flags & FR_DIALOGTERM) {
    // The dialog is going away. Forgetting its handle lets the next OpenFindDialog create a new
    // one instead of showing a dead window.
    find_dialog_ = nullptr;
    return true;
  }
  // During a run the request is dropped but still counts as handled.
  if (form_.Busy()) return true;
  const bool match_case = (request.Flags & FR_MATCHCASE) != 0;
  const std::string text = request.lpstrFindWhat;
  const std::string replacement = request.lpstrReplaceWith ? request.lpstrReplaceWith : "";
  auto tell = [this](const char* message_text) {
    MessageBoxA(find_dialog_, message_text, "POLNEX", MB_OK);
  };
  if (request.Flags & FR_REPLACEALL) {
    const std::size_t count = form_.ReplaceAll(text, replacement, match_case);
    // Replacing all reports its count even when nothing matched: 0 gives "0 replacements."
    const std::string said =
        count == 1 ? "1 replacement." : std::to_string(count) + " replacements.";
    tell(said.c_str());
  } else if (request.Flags & FR_REPLACE) {
    if (!form_.Replace(text, replacement, match_case)) tell("No further match.");
  } else if (request.Flags & FR_FINDNEXT) {
    if (!form_.FindNext(text, match_case)) tell("Not found.");
  }
  return true;
}

// Gives the dialog its Tab, Enter and Escape keys. When this returns true the message has already
// been processed, so the caller must not dispatch it again.
bool FeaturePage::FindDialogMessage(MSG& msg) {
  return find_dialog_ && IsDialogMessageA(find_dialog_, &msg);
}

void FeaturePage::SizeColumnsToHeadings() {
  // Each column at least as wide as its heading with room for the sort mark, so that
  // sorting never cuts a heading; a wider grid shares its room out among them.
  const auto headings = FeatureEditor::Headings();
  const int room = static_cast<int>(
      SendMessageA(grid_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("MMMM")));
  // All needs are gathered before any width is set, because ColumnWidths divides the whole client
  // width among the columns together.
  std::vector<int> needed;
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    needed.push_back(
        room + static_cast<int>(SendMessageA(
                   grid_, LVM_GETSTRINGWIDTHA, 0,
                   reinterpret_cast<LPARAM>(headings[static_cast<std::size_t>(column)].c_str()))));
  }
  RECT client{};
  GetClientRect(grid_, &client);
  const std::vector<int> widths = ColumnWidths(needed, static_cast<int>(client.right));
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    SendMessageA(grid_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                 MAKELPARAM(widths[static_cast<std::size_t>(column)], 0));
  }
}

// Writes only the cells whose text differs, so an unchanged row causes no repainting.
void FeaturePage::FillRow(const FeatureEditor& grid, int row) {
  const int item = ItemOf(row);
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    const std::string& text = grid.TextMatrix(row, column);
    if (Cell(grid_, item, column) != text) SetCell(grid_, item, column, text);
  }
}

void FeaturePage::MarkCurrentRow(const FeatureEditor& grid) {
  // A row the user pressed or moved to is marked by the list itself; moving it here
  // first could scroll it away from under the mouse before the press is handled.
  if (following_) return;
  const int item = ItemOf(grid.Row());
  // Setting the state sends LVN_ITEMCHANGED before SendMessageA returns. Both callers hold
  // showing_ at that time, or the form would take this as a click by the user.
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(grid_, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(&state));
  SendMessageA(grid_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
  // The search dialog must not hide the row it found.
  if (find_dialog_ && IsWindowVisible(find_dialog_)) {
    RECT row{};
    // The left field is also an input: it asks for the bounds of the whole row, and the message
    // then overwrites the rectangle.
    row.left = LVIR_BOUNDS;
    SendMessageA(grid_, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
    // The 2 maps both corners to screen coordinates, which the dialog's rectangle and the
    // monitor's work area already use.
    MapWindowPoints(grid_, nullptr, reinterpret_cast<POINT*>(&row), 2);
    RECT dialog{};
    GetWindowRect(find_dialog_, &dialog);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(grid_, MONITOR_DEFAULTTONEAREST), &monitor);
    auto rect = [](const RECT& r) {
      return PixelRect{static_cast<int>(r.left), static_cast<int>(r.top),
                       static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
    };
    const PixelRect moved = ClearOfRow(rect(dialog), rect(row), rect(monitor.rcWork));
    if (moved.top != dialog.top) {
      // Not activating the dialog leaves the keyboard focus where the user has it.
      SetWindowPos(find_dialog_, nullptr, moved.left, moved.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// Goes through all columns, not just the sorted one, so that the mark of an earlier sort is
// removed; with no sort column every mark goes.
void FeaturePage::ShowSortIndicator(const FeatureEditor& grid) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(grid_, LVM_GETHEADER, 0, 0));
  const auto sorted = grid.SortColumn();
  for (int column = 0; column < FeatureEditor::kColumns; ++column) {
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    // The present format is read first so that the heading's alignment and other flags survive the
    // write below.
    SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (sorted && *sorted == column) item.fmt |= grid.SortDescending() ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageA(header, HDM_SETITEMA, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
  }
}

void FeaturePage::ShowGrid(const FeatureEditor& grid) {
  showing_ = true;
  SendMessageA(grid_, WM_SETREDRAW, FALSE, 0);
  // The heading row is no list item: a grid of 5 rows needs 4 items, for rows 1 to 4. Items are
  // added or removed at the end until the count fits, before FillRow addresses them.
  const int wanted = grid.Rows() - 1;
  while (ItemCount(grid_) > wanted)
    SendMessageA(grid_, LVM_DELETEITEM, static_cast<WPARAM>(ItemCount(grid_) - 1), 0);
  while (ItemCount(grid_) < wanted) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = ItemCount(grid_);
    item.pszText = const_cast<char*>("");
    SendMessageA(grid_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  for (int row = FeatureEditor::kSpareRow; row < grid.Rows(); ++row) FillRow(grid, row);
  ShowSortIndicator(grid);
  MarkCurrentRow(grid);
  // Rows enough for a scroll bar leave the columns less room.
  SizeColumnsToHeadings();
  SendMessageA(grid_, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redrawing was off, so the whole grid is painted now.
  InvalidateRect(grid_, nullptr, TRUE);
  showing_ = false;
}

void FeaturePage::ShowRow(const FeatureEditor& grid, int row) {
  showing_ = true;
  // The row must exist in the list as well as in the grid, as only ShowGrid adds items. A row out
  // of range is not filled, but the current row is still marked.
  if (row >= FeatureEditor::kSpareRow && row < grid.Rows() && ItemOf(row) < ItemCount(grid_))
    FillRow(grid, row);
  MarkCurrentRow(grid);
  showing_ = false;
}

void FeaturePage::Place() { SizeColumnsToHeadings(); }

void FeaturePage::SetEnabled(bool enabled) {
  EnableWindow(find_button_, enabled);
  EnableWindow(file_order_button_, enabled);
  // The search dialog is a top-level window of its own, so disabling the page's controls does not
  // reach it.
  if (find_dialog_) EnableWindow(find_dialog_, enabled);
}

}  // namespace polnex::shell
