/*
 * Lays a single edit field over a grid cell and carries its text back into the grid. Open
 * remembers the cell in editColumn_ and editRow_, and Close delivers the text to that cell even if
 * the current cell has changed since. The flag open_ is the state both classes depend on: losing
 * the focus, scrolling, resizing and clicking can each ask for a commit, and only the first
 * request after an opening has an effect. Keys typed in the field reach CellEditor first, which
 * handles some itself and passes Up and Down on to the grid.
 */
#include "ui/GridEditor.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/Application.h"

namespace vedaris::ui {

std::optional<LRESULT> CellEditor::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: {
      // IsDialogMessage asks before it turns Enter and Esc into the form's buttons.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      // lParam is null when the query is not about a particular message. The flags of the default
      // procedure are kept and only extended, so the field's other keys work as before.
      if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
          (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
        return DefaultProc(msg, wParam, lParam) | DLGC_WANTALLKEYS;
      return std::nullopt;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN:
          grid_.SetFocus();
          grid_.CommitEdit();
          return 0;
        case VK_ESCAPE:
          grid_.SetFocus();
          grid_.CancelEdit();
          return 0;
        case VK_UP:
        case VK_DOWN:
          grid_.SetFocus();
          grid_.CommitEdit();
          // Sent only after the edit is closed, so the text is delivered to its own row before the
          // grid moves and calls onClick.
          SendMessageW(grid_.Handle(), WM_KEYDOWN, wParam, lParam);
          return 0;
        default:
          return std::nullopt;
      }
    case WM_CHAR:
      if (wParam == L'\r' || wParam == 0x1B) return 0;  // handled at WM_KEYDOWN; no beep
      // Control characters such as Backspace lie below the space and skip the filter, so
      // acceptChar need not know about them.
      if (wParam >= L' ' && !grid_.Accepts(static_cast<wchar_t>(wParam))) {
        MessageBeep(MB_OK);
        return 0;
      }
      return std::nullopt;
    case WM_KILLFOCUS:
      // Leaving the field (a click elsewhere, a button, another window) keeps what was typed.
      grid_.CommitEdit();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The editor only stores the reference here, so passing an unfinished object is fine. The drawing
// handler captures this; a user who assigns another onDrawCell replaces the highlighting of the
// current cell and can call DrawCell from it to keep it.
EditableGrid::EditableGrid() : editor_(*this) {
  onDrawCell = [this](const DrawCellArgs& args) { DrawCell(args); };
}

EditableGrid::~EditableGrid() {
  // Destroying the windows takes the focus from an open field: nothing is handed on any more.
  open_ = false;
  onCellEdited = nullptr;
}

void EditableGrid::Create(Window& parent, Rect bounds) {
  Grid::Create(parent, bounds);
  // The grid paints its whole client area; the open field must not be painted over.
  SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);
  // A placeholder size; Open sets the real bounds each time.
  editor_.Create(*this, {0, 0, 10, 10});
  editor_.SetVisible(false);
  // No frame of its own: it sits inside the cell's lines.
  SetWindowLongPtrW(editor_.Handle(), GWL_EXSTYLE,
                    GetWindowLongPtrW(editor_.Handle(), GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
  SetWindowLongPtrW(editor_.Handle(), GWL_STYLE,
                    (GetWindowLongPtrW(editor_.Handle(), GWL_STYLE) & ~WS_BORDER) | ES_AUTOHSCROLL);
  // Windows caches the frame of a window, so the changed border styles take effect only with
  // SWP_FRAMECHANGED.
  SetWindowPos(editor_.Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void EditableGrid::SetEditing(bool editing) {
  if (!editing) CommitEdit();
  editing_ = editing;
}

void EditableGrid::SetColumn(int column) {
  // The inner max keeps the upper bound at 0 or more, as std::clamp requires. Left in the first
  // column and Right in the last therefore change nothing.
  column = std::clamp(column, 0, std::max(0, ColumnCount() - 1));
  if (column == column_) return;
  CommitEdit();
  column_ = column;
  Repaint();
}

void EditableGrid::OpenEditor() {
  Open(Cell(column_, Row()));
}

void EditableGrid::OpenEditor(wchar_t first) {
  if (Accepts(first)) Open(std::wstring(1, first));
}

void EditableGrid::Open(const std::wstring& text) {
  if (!editing_ || Row() < FixedRows() || Row() >= RowCount()) return;
  // Must come before editColumn_ and editRow_ are overwritten, or the text of a field still open
  // would go to the new cell.
  CommitEdit();
  editColumn_ = column_;
  editRow_ = Row();
  Rect cell = CellRect(editColumn_, editRow_);
  editor_.SetFont(Font() ? Font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  // The field starts one pixel inside the cell: a cell of 64 by 17 gets a field of 63 by 16. The
  // lower limit of 1 keeps the size positive for very small cells.
  editor_.SetBounds(
      {cell.x + 1, cell.y + 1, std::max(1, cell.width - 1), std::max(1, cell.height - 1)});
  editor_.SetText(text);
  // The caret goes to the end, so after opening with a typed character the next one follows it
  // instead of going in front.
  editor_.SetSelection(static_cast<int>(text.size()));
  open_ = true;
  editor_.SetVisible(true);
  editor_.SetFocus();
}

void EditableGrid::CommitEdit() {
  Close(true);
}

void EditableGrid::CancelEdit() {
  Close(false);
}

void EditableGrid::Close(bool keep) {
  if (!open_) return;
  // Cleared first: hiding the field takes its focus away, which calls back here.
  open_ = false;
  const std::wstring text = editor_.Text();
  editor_.SetVisible(false);
  // Rows may have been removed while the field was open; the text of such a row is dropped without
  // calling the handler.
  if (keep && editRow_ < RowCount()) {
    if (onCellEdited)
      onCellEdited(editColumn_, editRow_, text);
    else
      SetCell(editColumn_, editRow_, text);
  }
  Repaint();
}

void EditableGrid::DrawCell(const DrawCellArgs& args) const {
  DrawCellArgs cell = args;
  // The grid marks the whole row as selected; this narrows it to the current column. The copy
  // keeps the shown pointer, so DrawDefault still records the text.
  cell.selected = args.selected && args.column == column_;
  DrawDefault(cell, Cell(args.column, args.row));
}

std::optional<LRESULT> EditableGrid::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Characters are requested only while editing is on; the arrow keys are needed either way to
      // move the current cell.
      return DLGC_WANTARROWS | (editing_ ? DLGC_WANTCHARS : 0);
    case WM_CHAR:
      // Control characters do not open the field, so Enter or Esc pressed in the grid never
      // becomes cell text.
      if (editing_ && wParam >= L' ') OpenEditor(static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
          SetColumn(column_ - 1);
          return 0;
        case VK_RIGHT:
          SetColumn(column_ + 1);
          return 0;
        case VK_F2:
          OpenEditor();
          return 0;
        default:
          break;
      }
      break;
    case WM_LBUTTONDOWN: {
      CommitEdit();
      int column = 0;
      int row = 0;
      const bool onCell =
          CellAt(Unscale(GET_X_LPARAM(lParam)), Unscale(GET_Y_LPARAM(lParam)), column, row) &&
          row >= FixedRows();
      // Compared before the base class handles the press, which makes the clicked row current;
      // afterwards a first click on any row would look like a click on the current cell.
      const bool onCurrent = onCell && row == Row() && column == column_;
      // Set before the base class runs, so onClick already sees the new column along with the new
      // row.
      if (onCell) column_ = column;
      std::optional<LRESULT> result = Grid::OnMessage(msg, wParam, lParam);
      if (onCurrent) OpenEditor();
      Repaint();
      return result;
    }
    case WM_LBUTTONDBLCLK: {
      std::optional<LRESULT> result = Grid::OnMessage(msg, wParam, lParam);
      OpenEditor();
      return result;
    }
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_SIZE:
      // The field does not move with the cells, so it is closed before the grid scrolls or changes
      // size.
      CommitEdit();
      break;
    default:
      break;
  }
  return Grid::OnMessage(msg, wParam, lParam);
}

}  // namespace vedaris::ui
