#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bases/BaseList.h"

namespace vedaris {

// What the selection window's grid shows and how it answers the user, apart from the drawing
// itself: rows grouped by configuration, the command rule, the look of each cell, and the marks
// toggled by mouse.

enum class SelectMode { Browse, OneBase, SeveralBases };

// The window's settings for one showing.
struct ModeSettings {
  std::wstring caption;
  bool multiChoice;
  bool button1Visible;          // "Выбрать"
  std::wstring button2Caption;  // "Закрыть" or "Отмена"
  bool markButtonsEnabled;      // ToolButton5..7
};
// `callerCaption` replaces the default caption in the two choice modes when not empty.
ModeSettings SettingsOf(SelectMode mode, const std::wstring& callerCaption);

inline constexpr int kBaseColumnCount = 3;
inline constexpr int kBaseColumnWidths[kBaseColumnCount] = {336, 48, 232};
inline constexpr const wchar_t* kBaseColumnTitles[kBaseColumnCount] = {L"Наименование", L"Релиз",
                                                                       L"Путь"};
inline constexpr int kBaseRowHeight = 17;

struct GridRow {
  enum class Kind { Title, Empty, Heading, Base };
  Kind kind = Kind::Empty;
  std::wstring cells[kBaseColumnCount];
  RBase* base = nullptr;     // the list's entry, for a base row
  std::uint64_t serial = 0;  // its serial number
};

struct CellColour {
  unsigned char r, g, b;
  bool operator==(const CellColour&) const = default;
};
inline constexpr CellColour kCellBlack{0, 0, 0};
inline constexpr CellColour kCellGray{128, 128, 128};
inline constexpr CellColour kCellGreen{0, 128, 0};
inline constexpr CellColour kCellRed{255, 0, 0};
inline constexpr CellColour kHeadingSilver{192, 192, 192};

// How one cell is painted: fill the whole cell, write `text` at (left + textX, top + 2) clipped to
// the cell (textX < 0: centred), draw the mark image at (left, top), write "нет файла" in red with
// its right edge at the cell's right, at top + 4.
struct CellLook {
  enum class Fill { ButtonFace, Highlight, Window, Silver };
  Fill fill = Fill::Window;
  CellColour textColor = kCellBlack;
  bool bold = false;
  int textX = 2;
  std::wstring text;
  int markImage = -1;  // 3 empty box, 4 ticked box, -1 none
  bool noFile = false;
};
inline constexpr wchar_t kNoFileText[] = L"нет файла";
inline constexpr int kEmptyMarkImage = 3;
inline constexpr int kTickedMarkImage = 4;

// Which commands the current row allows.
struct BaseCommandState {
  bool baseCommands;  // ToolButton1, 10, 12, 13, ComboBox1, Button1
  bool checkBox1;     // "Монопольно"
};

// The row and its top, in grid coordinates, under a point; row -1 when there is none.
struct GridHit {
  int row = -1;
  int top = 0;
};
using HitTestFn = std::function<GridHit(int x, int y)>;

class BaseGridModel {
 public:
  BaseGridModel();

  // The window's private state.
  bool MultiChoice = false;
  std::wstring UpdateCfgName;
  int UpdateReleaseNo = 0;

  const std::vector<GridRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int Current() const { return current_; }
  void SetCurrent(int row);
  bool IsBaseRow(int row) const;
  RBase* CurrentBase() const { return IsBaseRow(current_) ? rows_[current_].base : nullptr; }
  // Makes the row of this entry current; false when it has none.
  bool SelectBase(const RBase* base);

  // Rebuilds the rows from the list, keeping the current base current (row 1 when it is gone).
  // Every change of the list's items must be followed by it before the grid is painted again.
  void FillGrid(BaseList& list);
  BaseCommandState Commands(int comboIndex) const;
  CellLook Look(int row, int column) const;

  // Mouse: every press is remembered; a click inside a base row's mark box toggles its mark in the
  // several-bases mode (once per press); a double click toggles the mark or chooses the base.
  void MouseDown(int x, int y);
  bool Click(const HitTestFn& hit);  // true when a mark was toggled
  enum class DoubleClickAction { None, Toggled, Choose };
  DoubleClickAction DoubleClick(const HitTestFn& hit);

 private:
  std::vector<GridRow> rows_;
  int current_ = 1;
  int downX_ = 0;
  int downY_ = 0;
  bool downPending_ = false;
};

// The mark buttons: ToolButton5 clears every base's mark, ToolButton6 sets it, ToolButton7
// inverts it.
enum class MarkChange { Clear, Set, Invert };
void ApplyMarks(BaseList& list, MarkChange change);

// What "Выбрать" says when the choice is not complete; nullopt when the window may close with OK.
struct ChoiceComplaint {
  std::wstring text;
  std::wstring caption;
};
std::optional<ChoiceComplaint> CheckChoice(const BaseList& list, const BaseGridModel& grid);

}  // namespace vedaris
