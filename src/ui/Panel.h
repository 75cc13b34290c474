#pragma once

// Containers: a panel (the library's own window, with an optional bevel) and a group box (the
// standard framed box with a caption). Both host child controls, lay out the aligned ones and
// pass their notifications on; Tab moves through their children (WS_EX_CONTROLPARENT).

#include <string_view>

#include "ui/Window.h"

namespace vedaris::ui {

enum class Bevel { None, Raised, Lowered };

class Panel : public Window {
 public:
  void Create(Window& parent, Rect bounds, Bevel bevel = Bevel::None);
  void SetBevel(Bevel bevel);

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  Rect AlignArea() const override;

 private:
  Bevel bevel_ = Bevel::None;
};

class GroupBox : public Window {
 public:
  void Create(Window& parent, Rect bounds, std::wstring_view caption);

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Inside the frame, below the caption.
  Rect AlignArea() const override;
};

}  // namespace vedaris::ui
