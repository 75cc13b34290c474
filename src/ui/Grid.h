#pragma once

// A grid of text cells: fixed title rows at the top, columns of given widths, rows of one height,
// one-pixel lines between cells, whole-row selection by mouse and keys, vertical scrolling, and
// cells drawn by onDrawCell (or as plain text). No editing.
//
// For readers outside the program (tests), WM_GETTEXT gives every cell, rows separated by "\n"
// and cells by "\t"; the registered message "Vedaris.Grid.Row" answers the current row, and
// "Vedaris.Grid.SelectRow" (wParam: the row) makes a row current as a click on it would.
// "Vedaris.Grid.ShownText" (wParam 1 or 0) switches WM_GETTEXT to what the last painting wrote
// into each cell instead (the texts of one cell joined by "\v", rows out of view empty) and back;
// it answers the mode before.

#include <functional>
#include <string>
#include <vector>

#include "ui/Window.h"

namespace vedaris::ui {

struct DrawCellArgs {
  HDC dc;  // the grid's font is selected, the background mode is transparent
  int column;
  int row;
  RECT rect;      // device pixels, the cell without the lines
  bool selected;  // the row is the current one (never for fixed rows)
  bool fixed;
  std::vector<std::wstring>* shown;  // what DrawCellText wrote into the cell
};

class Grid : public Window {
 public:
  void Create(Window& parent, Rect bounds);

  // Column widths and the row height in logical pixels.
  void SetColumnWidths(std::vector<int> widths);
  int ColumnCount() const { return static_cast<int>(widths_.size()); }
  void SetRowHeight(int height);
  void SetFixedRows(int count);
  int FixedRows() const { return fixedRows_; }

  // At least one row more than the fixed ones; new cells are empty.
  void SetRowCount(int count);
  int RowCount() const { return static_cast<int>(cells_.size()); }
  void SetCell(int column, int row, std::wstring text);
  const std::wstring& Cell(int column, int row) const;

  // The current row (the first row below the fixed ones at least). Setting it scrolls it into
  // view and repaints, and calls neither onClick nor anything else.
  int Row() const { return row_; }
  void SetRow(int row);
  int TopRow() const { return topRow_; }

  // The cell under a point of the client area (logical pixels); false when there is none.
  bool CellAt(int x, int y, int& column, int& row) const;
  // A cell's rectangle in logical pixels of the client area, as it is scrolled now.
  Rect CellRect(int column, int row) const;
  // Repaints every cell.
  void Repaint();

  // A press of the left button (logical pixels of the client area), before the row changes.
  std::function<void(int x, int y)> onMouseDown;
  // After a press has made its row current, and after every change of the row by keys.
  std::function<void()> onClick;
  // The second press of a double click; no press and no click are reported for it.
  std::function<void()> onDblClick;
  std::function<void(const DrawCellArgs&)> onDrawCell;

  // What the grid draws without onDrawCell.
  static void DrawDefault(const DrawCellArgs& args, const std::wstring& text);
  // Writes text at (x, y), device pixels, clipped to the cell; readers of the grid see it.
  static void DrawCellText(const DrawCellArgs& args, int x, int y, const std::wstring& text);

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc, const RECT& client);
  void UpdateScrollBar();
  void ScrollTo(int topRow);
  int VisibleRows() const;           // whole scrolling rows that fit below the fixed ones
  int RowTop(int row) const;         // device pixels; meaningless for rows scrolled out of view
  int ColumnLeft(int column) const;  // device pixels
  void MoveTo(int row);              // by keys: SetRow and onClick when it changed
  std::wstring AllText() const;
  std::wstring ShownText() const;

  std::vector<int> widths_{64};
  int rowHeight_ = 17;
  int fixedRows_ = 1;
  std::vector<std::vector<std::wstring>> cells_{2, std::vector<std::wstring>(1)};
  int row_ = 1;
  int topRow_ = 1;
  int wheelRest_ = 0;
  std::vector<std::vector<std::vector<std::wstring>>> shown_;  // [row][column], last painting
  bool readShown_ = false;
};

}  // namespace vedaris::ui
