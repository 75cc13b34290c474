#pragma once

// A page control: a tab control (SysTabControl32) whose pages are panels inside it, one shown at
// a time. A page's tab may be hidden (a wizard shows only the tab of the page on show); the
// active page is shown whether its tab is visible or not. Controls of a page are created with
// the page as their parent.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Panel.h"
#include "ui/Window.h"

namespace vedaris::ui {

class PageControl : public Window {
 public:
  void Create(Window& parent, Rect bounds);

  // A new page at the end, its tab visible. The panel lives as long as the page control.
  Panel& AddPage(std::wstring_view caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  Panel& Page(int index) { return pages_.at(static_cast<std::size_t>(index))->panel; }
  std::wstring PageCaption(int index) const {
    return pages_.at(static_cast<std::size_t>(index))->caption;
  }

  // Shows page `index` and hides the others. Does not run onChange.
  void SetActivePage(int index);
  int ActivePage() const { return active_; }

  void SetTabVisible(int index, bool visible);
  bool TabVisible(int index) const {
    return pages_.at(static_cast<std::size_t>(index))->tabVisible;
  }

  // The area of the pages inside the control, in logical pixels of the control's client area.
  Rect PageArea() const;

  // The user switched pages by a tab.
  std::function<void()> onChange;

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct PageEntry {
    std::wstring caption;
    bool tabVisible = true;
    Panel panel;
  };
  void RebuildTabs();
  void PlacePages();

  std::vector<std::unique_ptr<PageEntry>> pages_;
  int active_ = -1;
};

}  // namespace vedaris::ui
