#pragma once

// A tool bar (the common control): picture buttons from an image list with tool tips, bound to
// commands or with a handler of their own, separators, and reserved slots in which other
// controls (a combo box, a check box) are created as children of the bar.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/Command.h"
#include "ui/ImageList.h"
#include "ui/Window.h"

namespace vedaris::ui {

struct ToolBarSpec {
  int buttonWidth = 30;
  int buttonHeight = 22;
  // A one-pixel border and a raised edge on all four sides.
  bool edges = true;
};

class ToolBar : public Window, private CommandClient {
 public:
  ToolBar() = default;
  ~ToolBar() override;

  void Create(Window& parent, Rect bounds, const ImageList* images, const ToolBarSpec& spec = {});

  // A button of the command: its image, its hint as the tool tip, its enabled state.
  void AddButton(Command& command);
  // A button with its own handler; returns its identifier (for SetButtonEnabled).
  int AddButton(int imageIndex, std::wstring hint, std::function<void()> onClick,
                bool enabled = true);
  void AddSeparator(int width = 8);
  // Reserves `width` logical pixels; returns the slot in the bar's client coordinates.
  Rect AddSlot(int width);

  void SetButtonEnabled(int id, bool enabled);
  bool ButtonEnabled(int id) const;
  int ButtonCount() const;

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct ToolButton {
    Command* command = nullptr;
    std::wstring hint;
    std::function<void()> onClick;
  };
  void CommandChanged(const Command& command) override;
  void CommandGone(const Command& command) override;
  void InsertButton(int id, int image, BYTE style, bool enabled);
  bool Press(int id);

  ToolBarSpec spec_;
  const ImageList* images_ = nullptr;
  std::map<int, ToolButton> buttons_;
};

}  // namespace vedaris::ui
