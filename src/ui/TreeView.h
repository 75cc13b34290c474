#pragma once

// A tree view (the common control) of text items with pictures from an image list and one number
// of data each; items are added as the last child of their parent. Custom drawing in two steps:
// onItemLook picks each item's font and text colour before the control draws it, onItemPainted
// draws over the finished item (a status picture at the right edge, for example).

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/ImageList.h"
#include "ui/Window.h"

namespace vedaris::ui {

class TreeView : public Window {
 public:
  using Item = HTREEITEM;  // nullptr: no item (as a parent: the top level)

  struct Options {
    bool buttons = true;      // expand buttons beside items with children
    bool lines = true;        // lines between the items, also at the top level
    bool editLabels = false;  // the user may edit the items' texts
    bool autoExpand = false;  // selecting an item expands it and collapses the one left
    int indent = 19;          // logical pixels per level
  };

  void Create(Window& parent, Rect bounds, const Options& options);
  // Not owned: the list must outlive the control. Null shows no pictures.
  void SetImages(const ImageList* images);
  const ImageList* Images() const { return images_; }

  // Adds the last child of `parent`; `image` is also the picture of the selected item, -1 none.
  Item Add(Item parent, std::wstring_view text, int image, LPARAM data = 0);
  void Clear();
  int Count() const;

  Item Root() const;  // the first top-level item
  Item FirstChild(Item item) const;
  Item NextSibling(Item item) const;
  Item ParentOf(Item item) const;
  std::wstring ItemText(Item item) const;
  int ItemImage(Item item) const;
  LPARAM Data(Item item) const;
  void SetData(Item item, LPARAM data);
  // Redraws one item (after something its drawing depends on has changed).
  void InvalidateItem(Item item);

  void Expand(Item item);  // not the children's children
  void Collapse(Item item);
  bool Expanded(Item item) const;

  // Redrawing stops between BeginUpdate and the matching EndUpdate (calls nest); EndUpdate
  // redraws the whole control.
  void BeginUpdate();
  void EndUpdate();
  // Vertical page-down scroll requests, as the scroll bar's page area sends them.
  void ScrollPagesDown(int pages);
  // The rectangle of the item's text (device pixels of the client area); empty when not in view.
  RECT ItemTextRect(Item item) const;

  struct ItemLook {
    HFONT font = nullptr;  // not owned; null keeps the control's font
    COLORREF textColor = CLR_DEFAULT;
  };
  struct ItemPaint {
    HDC dc;
    Item item;
    int depth;  // 0 for a top-level item
    LPARAM data;
  };
  std::function<ItemLook(Item item, int depth, LPARAM data)> onItemLook;
  std::function<void(const ItemPaint& paint)> onItemPainted;
  // Asked before an item collapses (by the keyboard, a double click, a button or Collapse);
  // false keeps it open.
  std::function<bool(Item item)> onCollapsing;
  // The control has received the keyboard focus.
  std::function<void()> onEnter;

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT CustomDraw(NMTVCUSTOMDRAW& draw);

  const ImageList* images_ = nullptr;
  int updates_ = 0;
  Item refused_ = nullptr;  // the item whose collapse was refused last
};

}  // namespace vedaris::ui
