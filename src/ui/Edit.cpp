#include "ui/Edit.h"

#include <string>

namespace vedaris::ui {

void Edit::Create(Window& parent, Rect bounds, std::wstring_view text, EditKind kind) {
  DWORD style = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  if (kind == EditKind::Password) style |= ES_PASSWORD;
  if (kind == EditKind::ReadOnly) style |= ES_READONLY;
  if (kind == EditKind::Number) style |= ES_NUMBER;
  CreateStandard(parent, L"EDIT", style, WS_EX_CLIENTEDGE, text, bounds);
  // Common controls 6 mask with a dot of their own font; the program shows "*" everywhere.
  if (kind == EditKind::Password) SendMessageW(hwnd_, EM_SETPASSWORDCHAR, L'*', 0);
}

void Edit::SetReadOnly(bool readOnly) {
  if (hwnd_) SendMessageW(hwnd_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

bool Edit::ReadOnly() const {
  return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

void Edit::SetMaxLength(int length) {
  if (hwnd_) SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(length > 0 ? length : 0), 0);
}

int Edit::SelStart() const {
  DWORD start = 0, end = 0;
  if (hwnd_)
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int Edit::SelLength() const {
  DWORD start = 0, end = 0;
  if (hwnd_)
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return end > start ? static_cast<int>(end - start) : 0;
}

void Edit::SetSelection(int start, int length) {
  if (!hwnd_) return;
  LPARAM end = length < 0 ? -1 : static_cast<LPARAM>(start) + length;
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void Edit::ReplaceSelection(std::wstring_view text) {
  if (!hwnd_) return;
  std::wstring copy(text);
  SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::optional<LRESULT> Edit::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    if (onChange) onChange();
    return 0;
  }
  return std::nullopt;
}

}  // namespace vedaris::ui
