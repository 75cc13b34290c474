#pragma once

// The action wizard as a test sees it: one window whose pages are its controls shown or hidden,
// each page known by its heading.

#include <windows.h>

#include <string>
#include <vector>

namespace vedaris::e2e {

// The wizard's controls of a class on the page on show, in their order on the page.
std::vector<HWND> Shown(HWND wizard, const wchar_t* className);
// Waits until the page with this heading is on show.
bool OnPage(HWND wizard, const std::wstring& heading);
// The button on show with this caption (its mnemonic aside), or nullptr.
HWND ShownButton(HWND wizard, const std::wstring& caption);
bool Press(HWND wizard, const std::wstring& caption);
// The small buttons right of a field, left to right: "..." (when the field has one), then the
// template button.
std::vector<HWND> RowButtons(HWND field);

}  // namespace vedaris::e2e
