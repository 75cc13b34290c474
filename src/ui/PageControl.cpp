/*
 * Shows one of several panels under a row of tabs. pages_ holds all pages in order, while the tab
 * control holds items only for those with a visible tab, so a tab's position and a page's index
 * can differ. Each tab therefore carries its page index in lParam, and active_ is always a page
 * index. Changes to the tabs go through RebuildTabs, which also fits the panels to the remaining
 * area.
 */
#include "ui/PageControl.h"

#include <commctrl.h>

#include "ui/Application.h"

namespace vedaris::ui {

void PageControl::Create(Window& parent, Rect bounds) {
  // WS_EX_CONTROLPARENT lets Tab and the dialog keys reach the controls of the pages.
  CreateStandard(parent, WC_TABCONTROLW,
                 WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                 L"", bounds);
}

Panel& PageControl::AddPage(std::wstring_view caption) {
  // Entries are allocated singly so that the returned panel reference stays valid when the vector
  // grows.
  auto entry = std::make_unique<PageEntry>();
  entry->caption = caption;
  Rect area = PageArea();
  entry->panel.Create(*this, area);
  entry->panel.SetVisible(false);
  pages_.push_back(std::move(entry));
  // The first page added becomes the active one; later ones stay hidden.
  if (active_ < 0) active_ = 0;
  RebuildTabs();
  SetActivePage(active_);
  return pages_.back()->panel;
}

Rect PageControl::PageArea() const {
  if (!hwnd_) return {};
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  // FALSE turns the whole client area into the part left for pages below the tabs.
  TabCtrl_AdjustRect(hwnd_, FALSE, &rc);
  return {Unscale(rc.left), Unscale(rc.top), Unscale(rc.right - rc.left),
          Unscale(rc.bottom - rc.top)};
}

void PageControl::PlacePages() {
  Rect area = PageArea();
  for (auto& page : pages_) page->panel.SetBounds(area);
}

void PageControl::RebuildTabs() {
  if (!hwnd_) return;
  TabCtrl_DeleteAllItems(hwnd_);
  int item = 0;
  int activeItem = -1;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (!pages_[i]->tabVisible) continue;
    TCITEMW tab{};
    tab.mask = TCIF_TEXT | TCIF_PARAM;
    tab.pszText = pages_[i]->caption.data();
    // With page 1 of three hidden, page 2 sits at item 1 but still carries 2 here.
    tab.lParam = static_cast<LPARAM>(i);
    TabCtrl_InsertItem(hwnd_, item, &tab);
    if (static_cast<int>(i) == active_) activeItem = item;
    ++item;
  }
  // When the active page's tab is hidden this is -1, and no tab is selected.
  TabCtrl_SetCurSel(hwnd_, activeItem);
  // The tab row may have changed height (no tabs, one row, several).
  PlacePages();
  Invalidate();
}

void PageControl::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) return;
  active_ = index;
  // Show the new page before hiding the old one, so the focus never lands on a hidden control.
  pages_[static_cast<std::size_t>(index)]->panel.SetVisible(true);
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (static_cast<int>(i) != index) pages_[i]->panel.SetVisible(false);
  for (int item = 0, count = TabCtrl_GetItemCount(hwnd_); item < count; ++item) {
    TCITEMW tab{};
    tab.mask = TCIF_PARAM;
    if (TabCtrl_GetItem(hwnd_, item, &tab) && tab.lParam == index) {
      TabCtrl_SetCurSel(hwnd_, item);
      return;
    }
  }
  // Reached when the page has no tab: it is shown all the same, with no tab selected.
  TabCtrl_SetCurSel(hwnd_, -1);
}

void PageControl::SetTabVisible(int index, bool visible) {
  if (index < 0 || index >= PageCount()) return;
  if (pages_[static_cast<std::size_t>(index)]->tabVisible == visible) return;
  pages_[static_cast<std::size_t>(index)]->tabVisible = visible;
  // The active page does not change, even when it is its own tab that was hidden.
  RebuildTabs();
}

std::optional<LRESULT> PageControl::OnMessage(UINT msg, WPARAM, LPARAM) {
  if (msg == WM_SIZE) PlacePages();
  // The tab control must still handle the resize itself, so the message is not consumed.
  return std::nullopt;
}

std::optional<LRESULT> PageControl::OnReflect(UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_NOTIFY) return std::nullopt;
  auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != TCN_SELCHANGE) return std::nullopt;
  // The notification comes after the switch, so this is already the new tab. Selecting a tab from
  // code sends none, which keeps onChange for the user's own switches.
  int item = TabCtrl_GetCurSel(hwnd_);
  TCITEMW tab{};
  tab.mask = TCIF_PARAM;
  if (item >= 0 && TabCtrl_GetItem(hwnd_, item, &tab)) {
    SetActivePage(static_cast<int>(tab.lParam));
    if (onChange) onChange();
  }
  return 0;
}

}  // namespace vedaris::ui
