#pragma once

// Push buttons and check boxes (the standard BUTTON class).

#include <functional>
#include <string_view>

#include "ui/Command.h"
#include "ui/Window.h"

namespace vedaris::ui {

class Button : public Window, private CommandClient {
 public:
  Button() = default;
  ~Button() override;

  void Create(Window& parent, Rect bounds, std::wstring_view caption);

  // Presses the button: sets the form's modal result when the button has one, then runs the
  // bound command or onClick. Clicks by mouse, Space, Enter and Esc all come here.
  virtual void Click();
  std::function<void()> onClick;

  // A modal result other than kModalNone closes a modal form with that result on click.
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  // Takes the command's enabled state (and caption, when the command has one); a click executes it.
  void SetCommand(Command& command);
  Command* GetCommand() const { return command_; }

  virtual bool IsPushButton() const { return true; }
  void SetDefaultLook(bool isDefault);  // the thick border of the default button

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void CreateWithStyle(Window& parent, Rect bounds, std::wstring_view caption, DWORD style);

 private:
  void CommandChanged(const Command& command) override;
  void CommandGone(const Command& command) override;

  Command* command_ = nullptr;
  int modalResult_ = 0;
};

class CheckBox : public Button {
 public:
  void Create(Window& parent, Rect bounds, std::wstring_view caption);

  bool Checked() const;
  // Changes the mark without calling onClick.
  void SetChecked(bool checked);
  bool IsPushButton() const override { return false; }
  // onClick runs after the user changed the mark.
};

}  // namespace vedaris::ui
