#include "ui/RadioGroup.h"

#include <algorithm>

namespace vedaris::ui {

namespace {

constexpr int kItemHeight = 17;  // logical pixels per radio button row
constexpr int kInset = 8;        // left and right margin of the items inside the frame

}  // namespace

void RadioButton::Create(Window& parent, Rect bounds, std::wstring_view caption,
                         bool firstOfGroup) {
  CreateWithStyle(parent, bounds, caption, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP : 0));
  // Tab enters a group once, at its first button; the arrow keys move inside it.
  if (!firstOfGroup)
    SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_TABSTOP);
}

bool RadioButton::Checked() const {
  return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
  if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioGroup::Create(Window& parent, Rect bounds, std::wstring_view caption,
                        const std::vector<std::wstring>& items) {
  GroupBox::Create(parent, bounds, caption);
  Rect area = AlignArea();
  // The rows share the room below the caption evenly, as far as it goes.
  int count = std::max<int>(1, static_cast<int>(items.size()));
  int step = std::max(kItemHeight, (area.height - 4) / count);
  int y = area.y + 2 + (step - kItemHeight) / 2;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto button = std::make_unique<RadioButton>();
    button->Create(*this, {kInset, y, bounds.width - 2 * kInset, kItemHeight}, items[i], i == 0);
    button->onClick = [this] {
      if (onClick) onClick();
    };
    buttons_.push_back(std::move(button));
    y += step;
  }
}

int RadioGroup::ItemIndex() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->Checked()) return static_cast<int>(i);
  return -1;
}

void RadioGroup::SetItemIndex(int index) {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->SetChecked(static_cast<int>(i) == index);
}

}  // namespace vedaris::ui
