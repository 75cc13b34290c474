#pragma once

// Radio buttons: a single one, and a radio group (a framed box with a caption whose items are
// radio buttons stacked in one column, exactly one of them chosen).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Panel.h"

namespace vedaris::ui {

class RadioButton : public Button {
 public:
  // `firstOfGroup` starts a new group for the arrow keys and the automatic unchecking.
  void Create(Window& parent, Rect bounds, std::wstring_view caption, bool firstOfGroup = false);
  bool Checked() const;
  // Changes the mark without calling onClick.
  void SetChecked(bool checked);
  bool IsPushButton() const override { return false; }
  // onClick runs after the user chose the button.
};

class RadioGroup : public GroupBox {
 public:
  void Create(Window& parent, Rect bounds, std::wstring_view caption,
              const std::vector<std::wstring>& items);

  int Count() const { return static_cast<int>(buttons_.size()); }
  // The chosen item, -1 when none. Setting it does not run onClick.
  int ItemIndex() const;
  void SetItemIndex(int index);
  RadioButton& Item(int index) { return *buttons_.at(static_cast<std::size_t>(index)); }

  // The user chose an item.
  std::function<void()> onClick;

 private:
  std::vector<std::unique_ptr<RadioButton>> buttons_;
};

}  // namespace vedaris::ui
