/*
 * Wraps the LISTBOX window class, which itself holds the rows; no copy of the texts is kept here.
 * Methods translate to list box messages and check indexes against Count, while the selection and
 * the reflected notifications go through the helpers shared in ListBoxRows.h.
 */
#include "ui/ListBox.h"

#include "ui/ListBoxRows.h"

namespace vedaris::ui {

void ListBox::Create(Window& parent, Rect bounds) {
  CreateStandard(parent, L"LISTBOX",
                 WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE, L"", bounds);
}

int ListBox::Count() const {
  if (!hwnd_) return 0;
  LRESULT count = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int>(count);
}

int ListBox::Add(std::wstring_view text) {
  // The message needs a terminated string, which a view does not promise.
  std::wstring copy(text);
  LRESULT index = SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  // Both list box errors, general failure and lack of space, are negative and become -1.
  return index < 0 ? -1 : static_cast<int>(index);
}

void ListBox::Remove(int index) {
  if (index >= 0 && index < Count())
    SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ListBox::Clear() {
  if (hwnd_) SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
}

void ListBox::SetItems(const std::vector<std::wstring>& items) {
  // Drawing is off while the rows change, to avoid flicker and a repaint per row; Invalidate then
  // repaints once.
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  Clear();
  for (const std::wstring& item : items) Add(item);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

std::vector<std::wstring> ListBox::Items() const {
  std::vector<std::wstring> items;
  for (int i = 0, count = Count(); i < count; ++i) items.push_back(ItemText(i));
  return items;
}

std::wstring ListBox::ItemText(int index) const {
  if (!hwnd_ || index < 0 || index >= Count()) return {};
  LRESULT length = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  // The reported length leaves out the terminator: "abc" gives 3, needs a buffer of 4 and is cut
  // back to 3.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT got = SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

void ListBox::SetItemText(int index, std::wstring_view text) {
  if (index < 0 || index >= Count()) return;
  // A list box has no message to change a row's text, so the row is deleted and inserted again at
  // the same index. Deleting the selected row drops the selection, so it is read first and
  // restored after.
  int selected = Selected();
  std::wstring copy(text);
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(copy.c_str()));
  if (selected >= 0) SetSelected(selected);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

int ListBox::Selected() const {
  return ListBoxSelection(hwnd_);
}

void ListBox::SetSelected(int index) {
  // Selecting by message sends no LBN_SELCHANGE, so onClick does not run.
  SetListBoxSelection(hwnd_, index);
}

std::optional<LRESULT> ListBox::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_COMMAND) return std::nullopt;
  return ReflectListBoxCommand(wParam, onClick, onDblClick);
}

}  // namespace vedaris::ui
