#include "ui/ComboBox.h"

#include "ui/Application.h"
#include "ui/Handles.h"
#include "ui/ImageList.h"

namespace vedaris::ui {

namespace {

constexpr int kDefaultRowHeight = 16;  // logical pixels of a text row in the dropped list

}  // namespace

void ComboBox::Create(Window& parent, Rect bounds, int dropDownRows) {
  CreateWithStyle(parent, bounds, 0, dropDownRows, kDefaultRowHeight);
}

void ComboBox::CreateWithImages(Window& parent, Rect bounds, const ImageList* images,
                                int itemHeight, int dropDownRows) {
  images_ = images;
  CreateWithStyle(parent, bounds, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, dropDownRows, itemHeight);
  // The box asks for WM_MEASUREITEM inside CreateWindowEx, before this object is bound to it.
  SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scale(itemHeight));
  SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale(itemHeight));
}

void ComboBox::CreateWithStyle(Window& parent, Rect bounds, DWORD style, int dropDownRows,
                               int rowHeight) {
  // The window's height of a combo box is the height with its list dropped down.
  Rect full = bounds;
  full.height = bounds.height + (dropDownRows > 0 ? dropDownRows : 1) * rowHeight + 2;
  CreateStandard(parent, L"COMBOBOX",
                 style | CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 0, L"", full);
}

int ComboBox::Count() const {
  if (!hwnd_) return 0;
  LRESULT count = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
  return count == CB_ERR ? 0 : static_cast<int>(count);
}

int ComboBox::Add(std::wstring_view text) {
  std::wstring copy(text);
  LRESULT index = SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  return index < 0 ? -1 : static_cast<int>(index);
}

void ComboBox::SetItems(const std::vector<std::wstring>& items) {
  Clear();
  for (const std::wstring& item : items) Add(item);
}

void ComboBox::Clear() {
  if (hwnd_) SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
}

std::wstring ComboBox::ItemText(int index) const {
  if (!hwnd_ || index < 0 || index >= Count()) return {};
  LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT got = SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

int ComboBox::ItemIndex() const {
  if (!hwnd_) return -1;
  LRESULT index = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void ComboBox::SetItemIndex(int index) {
  if (!hwnd_) return;
  SendMessageW(hwnd_, CB_SETCURSEL,
               index < 0 || index >= Count() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index),
               0);
}

void ComboBox::DrawItem(const DRAWITEMSTRUCT& draw) {
  HDC dc = draw.hDC;
  bool selected = (draw.itemState & ODS_SELECTED) != 0;
  bool enabled = (draw.itemState & ODS_DISABLED) == 0;
  if (onDrawItem) {
    SelectObjectScope font(
        dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    int index = static_cast<int>(draw.itemID);
    onDrawItem({dc, draw.rcItem, index >= 0 && index < Count() ? index : -1, selected,
                (draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT), enabled});
    return;
  }
  FillRect(dc, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int index = static_cast<int>(draw.itemID);
  if (index >= 0 && index < Count()) {
    RECT text = draw.rcItem;
    text.left += Scale(2);
    int image = images_ && onItemImage ? onItemImage(index) : -1;
    if (images_ && image >= 0) {
      int y = draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - images_->Height()) / 2;
      images_->Draw(dc, image, text.left, y, enabled);
    }
    if (images_) text.left += images_->Width() + Scale(4);  // the pictures are device pixels
    SelectObjectScope font(
        dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    std::wstring caption = ItemText(index);
    DrawTextW(dc, caption.c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT))
    DrawFocusRect(dc, &draw.rcItem);
}

std::optional<LRESULT> ComboBox::OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (onChange) onChange();
        return 0;
      }
      return std::nullopt;
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
