#pragma once

// What the program's controls over the standard LISTBOX class (ListBox, CheckList) do alike: the
// selected row, and the notifications the parent reflects to them.

#include <windows.h>

#include <functional>
#include <optional>

namespace vedaris::ui {

// The selected row; -1 when no row is selected (or there is no list yet).
inline int ListBoxSelection(HWND list) {
  if (!list) return -1;
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  return index == LB_ERR ? -1 : static_cast<int>(index);
}

// Selects the row; -1 selects none.
inline void SetListBoxSelection(HWND list, int index) {
  if (list)
    SendMessageW(list, LB_SETCURSEL,
                 index < 0 ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index), 0);
}

// Hands a reflected WM_COMMAND of the list to its callback: LBN_SELCHANGE to onClick, LBN_DBLCLK
// to onDblClick and, for a control that publishes onEnter, LBN_SETFOCUS to it. 0 when it is one
// of them, none for any other notification.
inline std::optional<LRESULT> ReflectListBoxCommand(
    WPARAM wParam, const std::function<void()>& onClick, const std::function<void()>& onDblClick,
    const std::function<void()>* onEnter = nullptr) {
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
      if (onClick) onClick();
      return 0;
    case LBN_DBLCLK:
      if (onDblClick) onDblClick();
      return 0;
    case LBN_SETFOCUS:
      if (!onEnter) return std::nullopt;
      if (*onEnter) (*onEnter)();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
