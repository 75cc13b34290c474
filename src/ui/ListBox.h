#pragma once

// A plain list of texts (the standard LISTBOX class), one row selectable.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Window.h"

namespace vedaris::ui {

class ListBox : public Window {
 public:
  void Create(Window& parent, Rect bounds);

  int Count() const;
  int Add(std::wstring_view text);
  void Remove(int index);
  void Clear();
  void SetItems(const std::vector<std::wstring>& items);  // keeps no selection
  std::vector<std::wstring> Items() const;
  std::wstring ItemText(int index) const;
  // Replaces a row's text, keeping the selection.
  void SetItemText(int index, std::wstring_view text);

  int Selected() const;  // -1 when no row is selected
  void SetSelected(int index);

  // The user changed the selection (mouse or keys).
  std::function<void()> onClick;
  std::function<void()> onDblClick;

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vedaris::ui
