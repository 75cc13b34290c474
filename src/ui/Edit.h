#pragma once

// A single-line edit field (the standard EDIT class): plain, masked for passwords or read-only,
// with the selection and the caret that the template buttons insert at.

#include <functional>
#include <string_view>

#include "ui/Window.h"

namespace vedaris::ui {

enum class EditKind {
  Plain,
  Password,  // shows "*" for every character
  ReadOnly,  // selectable and copyable, not changeable by the user
  Number,    // takes only digits as typed (ES_NUMBER; a paste may still bring others)
};

class Edit : public Window {
 public:
  void Create(Window& parent, Rect bounds, std::wstring_view text = {},
              EditKind kind = EditKind::Plain);

  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  // Longest text the user may type; 0 for the control's own limit.
  void SetMaxLength(int length);

  // The selection in characters; the caret stands at its end (start + length).
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length = 0);
  void SelectAll() { SetSelection(0, -1); }
  // Puts `text` in place of the selection (at the caret when nothing is selected), leaving the
  // caret after it; undoable like typing, and onChange runs.
  void ReplaceSelection(std::wstring_view text);

  // The text changed, by the user or by SetText.
  std::function<void()> onChange;

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vedaris::ui
