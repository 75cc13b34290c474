#pragma once

// A grid whose cells the user edits in place. The current cell is the current row's cell in the
// current column (Left and Right move between columns). While editing is on, typing a character
// or pressing F2 opens an edit field over the current cell, as does a double click or a click on
// the cell that is already current; Enter or leaving the field keeps the text, Esc drops it, Up
// and Down keep it and move the row. While the field is open, Enter and Esc belong to it, not to
// the form's default and cancel buttons.

#include <functional>
#include <string>

#include "ui/Edit.h"
#include "ui/Grid.h"

namespace vedaris::ui {

class EditableGrid;

// The edit field laid over a cell.
class CellEditor : public Edit {
 public:
  explicit CellEditor(EditableGrid& grid) : grid_(grid) {}

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  EditableGrid& grid_;
};

class EditableGrid : public Grid {
 public:
  EditableGrid();
  ~EditableGrid() override;
  void Create(Window& parent, Rect bounds);

  // In-place editing on or off. Switching it off closes an open field, keeping its text.
  void SetEditing(bool editing);
  bool Editing() const { return editing_; }

  int Column() const { return column_; }
  void SetColumn(int column);

  // Opens the field over the current cell: with the caret after the cell's text, or with `first`
  // typed in place of it. Nothing happens while editing is off.
  void OpenEditor();
  void OpenEditor(wchar_t first);
  bool EditorOpen() const { return open_; }
  // Closes the field: the text goes to onCellEdited (or straight into the cell without one).
  void CommitEdit();
  void CancelEdit();

  // The user finished a cell. The handler stores the text where it belongs and writes the cell
  // with SetCell (it may write another text than the one typed).
  std::function<void(int column, int row, const std::wstring& text)> onCellEdited;
  // False refuses a typed character (it is never inserted).
  std::function<bool(wchar_t c)> acceptChar;

  // What the grid draws without onDrawCell of its user: the current cell highlighted.
  void DrawCell(const DrawCellArgs& args) const;

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CellEditor;
  void Open(const std::wstring& text);
  void Close(bool keep);
  bool Accepts(wchar_t c) const { return !acceptChar || acceptChar(c); }

  CellEditor editor_;
  bool editing_ = false;
  bool open_ = false;
  int column_ = 0;
  int editColumn_ = 0;
  int editRow_ = 0;
};

}  // namespace vedaris::ui
