#pragma once

// A drop-down list (the standard COMBOBOX class in CBS_DROPDOWNLIST style): the user picks one of
// the items and cannot type. An owner-drawn variant shows a picture of an image list before each
// item's text; onItemImage names the picture by item.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Window.h"

namespace vedaris::ui {

class ImageList;

// One item of an owner-drawn box to draw (device pixels; index -1: the empty selection field).
struct ComboDrawItemArgs {
  HDC dc;
  RECT rect;
  int index;
  bool selected;
  bool focused;  // the focus rectangle is wanted
  bool enabled;
};

class ComboBox : public Window {
 public:
  // `bounds` is the closed box; its height is the control's own (Windows sizes the selection
  // field by the font), the list drops down below it showing up to `dropDownRows` items.
  void Create(Window& parent, Rect bounds, int dropDownRows = 8);
  // Items drawn by the box: the picture `onItemImage(index)` of `images` (none for -1) and the
  // text, in rows of `itemHeight` logical pixels. `images` must outlive the box.
  void CreateWithImages(Window& parent, Rect bounds, const ImageList* images, int itemHeight = 18,
                        int dropDownRows = 8);

  int Count() const;
  int Add(std::wstring_view text);
  void SetItems(const std::vector<std::wstring>& items);  // keeps no selection
  void Clear();
  std::wstring ItemText(int index) const;

  // The chosen item, -1 when none. Setting it does not run onChange.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // The user chose another item.
  std::function<void()> onChange;
  // The picture of item `index` in the owner-drawn variant; -1 for none.
  std::function<int(int index)> onItemImage;
  // Draws an item of the owner-drawn variant in place of the box's own picture-and-text look.
  std::function<void(const ComboDrawItemArgs&)> onDrawItem;

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateWithStyle(Window& parent, Rect bounds, DWORD style, int dropDownRows, int rowHeight);
  void DrawItem(const DRAWITEMSTRUCT& draw);

  const ImageList* images_ = nullptr;
};

}  // namespace vedaris::ui
