#pragma once

// Static texts: a plain label and a link label (underlined, hand cursor, onClick).

#include <functional>
#include <string_view>

#include "ui/Handles.h"
#include "ui/Window.h"

namespace vedaris::ui {

enum class TextAlign { Left, Center, Right };

class Label : public Window {
 public:
  // "&" is shown as it stands (no mnemonic).
  void Create(Window& parent, Rect bounds, std::wstring_view text,
              TextAlign align = TextAlign::Left);
  // Text colour; CLR_INVALID for the system's window text colour.
  void SetColor(COLORREF color);
  // A bold (or otherwise styled) variant of the form's font, owned by the label.
  void SetFontStyle(bool bold, bool italic = false, bool underline = false);

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void CreateWithStyle(Window& parent, Rect bounds, std::wstring_view text, DWORD style);

 private:
  COLORREF color_ = CLR_INVALID;
  FontHandle ownFont_;
};

class LinkLabel : public Label {
 public:
  void Create(Window& parent, Rect bounds, std::wstring_view text);
  std::function<void()> onClick;

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vedaris::ui
