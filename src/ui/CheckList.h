#pragma once

// A check list: an owner-drawn LISTBOX whose rows carry a check box drawn by the list, a text and
// a number of the caller's (item data). The check box toggles by a click on it and by Space.
// The row's area right of the check box is drawn by onDrawItem, or by the list itself (the text).
//
// For readers outside the program (tests), each row's LISTBOX text is the item's text and its
// LISTBOX item data is 1 when the row is ticked, 0 when not.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Handles.h"
#include "ui/Window.h"

namespace vedaris::ui {

struct DrawItemArgs {
  HDC dc;
  int index;
  RECT rect;  // device pixels: the row without the check box
  bool selected;
  bool focused;
  HBRUSH background;  // the colour the row is to be filled with (highlight when selected)
};

class CheckList : public Window {
 public:
  void Create(Window& parent, Rect bounds, int itemHeight = 16);

  int Count() const { return static_cast<int>(items_.size()); }
  int Add(std::wstring text, std::uintptr_t data = 0, bool checked = false);
  void Insert(int index, std::wstring text, std::uintptr_t data = 0, bool checked = false);
  void Remove(int index);
  void Clear();
  // Moves a row with its mark and data; the selection is left to the caller.
  void Move(int from, int to);

  const std::wstring& ItemText(int index) const { return items_.at(index).text; }
  void SetItemText(int index, std::wstring text);
  bool Checked(int index) const { return items_.at(index).checked; }
  void SetChecked(int index, bool checked);
  std::uintptr_t Data(int index) const { return items_.at(index).data; }
  void SetData(int index, std::uintptr_t data) { items_.at(index).data = data; }

  int Selected() const;  // -1 when no row is selected
  void SetSelected(int index);

  // The user changed the selection (mouse or keys).
  std::function<void()> onClick;
  // The list received the keyboard focus.
  std::function<void()> onEnter;
  // The user ticked or unticked row `index`.
  std::function<void(int index)> onClickCheck;
  std::function<void()> onDblClick;
  std::function<void(const DrawItemArgs&)> onDrawItem;

  // What the list draws without onDrawItem: the background and the text.
  static void DrawDefault(const DrawItemArgs& args, const std::wstring& text);

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::wstring text;
    bool checked = false;
    std::uintptr_t data = 0;
  };
  void Toggle(int index);
  void SyncRow(int index);
  void DrawItem(const DRAWITEMSTRUCT& draw);
  void DrawCheckBox(HDC dc, const RECT& area, bool checked, bool enabled);
  void ForgetCheckBoxes();
  int CheckWidth() const;

  std::vector<Item> items_;
  // The check box's four states (unticked, ticked; disabled, enabled) as painted at boxSize_
  // over boxBackground_.
  BitmapHandle boxes_[4];
  int boxSize_ = 0;
  COLORREF boxBackground_ = 0;
};

}  // namespace vedaris::ui
