#include "ui/Button.h"

#include "ui/Form.h"

namespace vedaris::ui {

Button::~Button() {
  if (command_) command_->RemoveClient(this);
}

void Button::Create(Window& parent, Rect bounds, std::wstring_view caption) {
  CreateWithStyle(parent, bounds, caption, BS_PUSHBUTTON);
}

void Button::CreateWithStyle(Window& parent, Rect bounds, std::wstring_view caption, DWORD style) {
  CreateStandard(parent, L"BUTTON", style | WS_VISIBLE | WS_TABSTOP, 0, caption, bounds);
}

void Button::Click() {
  if (modalResult_ != 0) {
    if (Form* form = OwnerForm()) form->SetModalResult(modalResult_);
  }
  if (command_) {
    command_->Execute();
  } else if (onClick) {
    onClick();
  }
}

void Button::SetCommand(Command& command) {
  if (command_) command_->RemoveClient(this);
  command_ = &command;
  command.AddClient(this);
}

void Button::CommandChanged(const Command& command) {
  if (!command.Caption().empty()) SetText(command.Caption());
  SetEnabled(command.Enabled());
}

void Button::CommandGone(const Command&) {
  command_ = nullptr;
}

void Button::SetDefaultLook(bool isDefault) {
  if (!hwnd_ || !IsPushButton()) return;
  SendMessageW(hwnd_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

std::optional<LRESULT> Button::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    return 0;
  }
  if (msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORSTATIC) {
    // Check boxes paint their background with the brush returned here: the form's face colour.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return std::nullopt;
}

void CheckBox::Create(Window& parent, Rect bounds, std::wstring_view caption) {
  CreateWithStyle(parent, bounds, caption, BS_AUTOCHECKBOX);
}

bool CheckBox::Checked() const {
  return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
  if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace vedaris::ui
