#pragma once

// A speed button: a small button with a picture and/or a short caption that never takes the
// focus (the focus stays in the list or field it works on). Flat ones show their edge only under
// the mouse. It answers BM_CLICK like a standard button, so it can be pressed from outside.

#include <functional>
#include <string_view>

#include "ui/Command.h"
#include "ui/ImageList.h"
#include "ui/Window.h"

namespace vedaris::ui {

class SpeedButton : public Window, private CommandClient {
 public:
  SpeedButton() = default;
  ~SpeedButton() override;

  void Create(Window& parent, Rect bounds, std::wstring_view caption = {}, bool flat = true);
  void SetImage(const ImageList* images, int index);
  // Takes the command's enabled state (the picture is the button's own); a click executes it.
  void SetCommand(Command& command);
  Command* GetCommand() const { return command_; }

  void Click();
  std::function<void()> onClick;

  void SetText(std::wstring_view text) override;

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void CommandChanged(const Command& command) override;
  void CommandGone(const Command& command) override;
  void Paint(HDC dc);

  const ImageList* images_ = nullptr;
  int imageIndex_ = -1;
  Command* command_ = nullptr;
  bool flat_ = true;
  bool hot_ = false;
  bool pressed_ = false;  // mouse button held down on the button
  bool inside_ = false;   // and the pointer still over it
};

}  // namespace vedaris::ui
