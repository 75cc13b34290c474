#include "ui/CheckList.h"

#include <uxtheme.h>
#include <vsstyle.h>
#include <windowsx.h>

#include "ui/Application.h"
#include "ui/Handles.h"
#include "ui/ListBoxRows.h"

namespace vedaris::ui {

namespace {

constexpr int kCheckBoxSize = 13;  // logical pixels
constexpr int kCheckAreaWidth = kCheckBoxSize + 2;

// A check box in one of its states, drawn at (0, 0) of `dc` over the window colour.
void PaintCheckBox(HWND hwnd, HDC dc, int size, bool checked, bool enabled) {
  RECT box{0, 0, size, size};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  if (HTHEME theme = OpenThemeData(hwnd, L"BUTTON")) {
    int state = checked ? (enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                        : (enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
    DrawThemeBackground(theme, dc, BP_CHECKBOX, state, &box, nullptr);
    CloseThemeData(theme);
    return;
  }
  UINT state =
      DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
}

}  // namespace

void CheckList::Create(Window& parent, Rect bounds, int itemHeight) {
  CreateStandard(parent, L"LISTBOX",
                 WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE, L"", bounds);
  SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, Scale(itemHeight));
}

void CheckList::DrawCheckBox(HDC dc, const RECT& area, bool checked, bool enabled) {
  const int size = Scale(kCheckBoxSize);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  if (size != boxSize_ || window != boxBackground_) ForgetCheckBoxes();
  boxSize_ = size;
  boxBackground_ = window;
  // The theme's painting of a box costs more than the rest of the row: each state is painted
  // once, then copied.
  BitmapHandle& picture = boxes_[(checked ? 2 : 0) + (enabled ? 1 : 0)];
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  if (!picture) {
    picture.Reset(CreateCompatibleBitmap(dc, size, size));
    if (picture) {
      HGDIOBJ old = SelectObject(memory, picture.Get());
      PaintCheckBox(hwnd_, memory, size, checked, enabled);
      SelectObject(memory, old);
    }
  }
  if (picture) {
    HGDIOBJ old = SelectObject(memory, picture.Get());
    BitBlt(dc, area.left + (area.right - area.left - size) / 2,
           area.top + (area.bottom - area.top - size) / 2, size, size, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  DeleteDC(memory);
}

void CheckList::ForgetCheckBoxes() {
  for (BitmapHandle& picture : boxes_) picture.Reset();
}

int CheckList::CheckWidth() const {
  return Scale(kCheckAreaWidth);
}

int CheckList::Add(std::wstring text, std::uintptr_t data, bool checked) {
  Insert(Count(), std::move(text), data, checked);
  return Count() - 1;
}

void CheckList::Insert(int index, std::wstring text, std::uintptr_t data, bool checked) {
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, Item{std::move(text), checked, data});
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(items_[index].text.c_str()));
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
}

void CheckList::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void CheckList::Clear() {
  items_.clear();
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
}

void CheckList::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  Item item = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(from), 0);
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(to),
               reinterpret_cast<LPARAM>(items_[to].text.c_str()));
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(to), items_[to].checked ? 1 : 0);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

void CheckList::SetItemText(int index, std::wstring text) {
  items_.at(index).text = std::move(text);
  SyncRow(index);
}

void CheckList::SetChecked(int index, bool checked) {
  items_.at(index).checked = checked;
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
  RECT rc;
  if (SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&rc)) != LB_ERR)
    InvalidateRect(hwnd_, &rc, FALSE);
}

void CheckList::SyncRow(int index) {
  // The LISTBOX keeps its own copy of the text; replace the row, keeping the selection.
  int selected = Selected();
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(items_[index].text.c_str()));
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), items_[index].checked ? 1 : 0);
  if (selected >= 0) SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

int CheckList::Selected() const {
  return ListBoxSelection(hwnd_);
}

void CheckList::SetSelected(int index) {
  SetListBoxSelection(hwnd_, index);
}

void CheckList::Toggle(int index) {
  if (index < 0 || index >= Count()) return;
  SetChecked(index, !items_[index].checked);
  if (onClickCheck) onClickCheck(index);
}

void CheckList::DrawDefault(const DrawItemArgs& args, const std::wstring& text) {
  FillRect(args.dc, &args.rect, args.background);
  RECT textRect = args.rect;
  textRect.left += Scale(2);
  DrawTextW(args.dc, text.c_str(), -1, &textRect,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CheckList::DrawItem(const DRAWITEMSTRUCT& draw) {
  HDC dc = draw.hDC;
  if (draw.itemID == static_cast<UINT>(-1)) {
    if (draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &draw.rcItem);
    return;
  }
  int index = static_cast<int>(draw.itemID);
  if (index < 0 || index >= Count()) return;
  bool selected = (draw.itemState & ODS_SELECTED) != 0;
  bool enabled = IsWindowEnabled(hwnd_) != FALSE;

  RECT checkArea = draw.rcItem;
  checkArea.right = checkArea.left + CheckWidth();
  FillRect(dc, &checkArea, GetSysColorBrush(COLOR_WINDOW));
  DrawCheckBox(dc, checkArea, items_[index].checked, enabled);

  DrawItemArgs args{dc,
                    index,
                    draw.rcItem,
                    selected,
                    (draw.itemState & ODS_FOCUS) != 0,
                    GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)};
  args.rect.left = checkArea.right;
  SelectObjectScope font(dc,
                         Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                        : (enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  {
    int saved = SaveDC(dc);
    IntersectClipRect(dc, args.rect.left, args.rect.top, args.rect.right, args.rect.bottom);
    if (onDrawItem) {
      onDrawItem(args);
    } else {
      DrawDefault(args, items_[index].text);
    }
    RestoreDC(dc, saved);
  }
  if (args.focused) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    DrawFocusRect(dc, &args.rect);
  }
}

std::optional<LRESULT> CheckList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Let the list select the row first, then toggle when the press hit the check box.
      LRESULT result = DefaultProc(msg, wParam, lParam);
      int x = GET_X_LPARAM(lParam);
      int y = GET_Y_LPARAM(lParam);
      LRESULT hit = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
      RECT row{};
      // Below the last row LB_ITEMFROMPOINT still names the nearest row: check its rectangle.
      if (HIWORD(hit) == 0 && x < CheckWidth() &&
          SendMessageW(hwnd_, LB_GETITEMRECT, LOWORD(hit), reinterpret_cast<LPARAM>(&row)) !=
              LB_ERR &&
          y >= row.top && y < row.bottom)
        Toggle(LOWORD(hit));
      return result;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        Toggle(Selected());
        return 0;
      }
      return std::nullopt;
    case WM_THEMECHANGED:
      ForgetCheckBoxes();
      return std::nullopt;
    case WM_CHAR:
      // Space toggles; the list must not also search for a row starting with a blank.
      if (wParam == L' ') return 0;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> CheckList::OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      return ReflectListBoxCommand(wParam, onClick, onDblClick, &onEnter);
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
