#include "driver/Wizard.h"

#include <algorithm>
#include <utility>

#include "driver/Text.h"
#include "driver/Wait.h"
#include "driver/Window.h"

namespace vedaris::e2e {

std::vector<HWND> Shown(HWND wizard, const wchar_t* className) {
  std::vector<HWND> shown;
  for (HWND child : FindChildren(wizard, className))
    if (IsShown(child)) shown.push_back(child);
  return shown;
}

bool OnPage(HWND wizard, const std::wstring& heading) {
  return WaitUntil([&] {
    for (HWND label : Shown(wizard, L"Static"))
      if (WindowText(label) == heading) return true;
    return false;
  });
}

HWND ShownButton(HWND wizard, const std::wstring& caption) {
  for (HWND button : Shown(wizard, L"Button"))
    if (WithoutMnemonic(WindowText(button)) == caption) return button;
  return nullptr;
}

bool Press(HWND wizard, const std::wstring& caption) {
  HWND button = ShownButton(wizard, caption);
  return button && Click(button);
}

std::vector<HWND> RowButtons(HWND field) {
  const RECT place = PlaceInParent(field);
  std::vector<std::pair<LONG, HWND>> found;
  for (HWND child = GetWindow(GetParent(field), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT other = PlaceInParent(child);
    if (child != field && other.top == place.top && other.left >= place.right)
      found.emplace_back(other.left, child);
  }
  std::sort(found.begin(), found.end());
  std::vector<HWND> buttons;
  for (const auto& [left, button] : found) buttons.push_back(button);
  return buttons;
}

}  // namespace vedaris::e2e
