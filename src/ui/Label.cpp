/*
 * Wraps the STATIC window class. The control's colour request and click come back from the parent
 * through OnReflect, where Label sets the colours and LinkLabel turns the click into onClick
 * before passing the rest to Label.
 */
#include "ui/Label.h"

#include "ui/Form.h"

namespace vedaris::ui {

void Label::Create(Window& parent, Rect bounds, std::wstring_view text, TextAlign align) {
  DWORD style = align == TextAlign::Center  ? SS_CENTER
                : align == TextAlign::Right ? SS_RIGHT
                                            : SS_LEFT;
  CreateWithStyle(parent, bounds, text, style);
}

void Label::CreateWithStyle(Window& parent, Rect bounds, std::wstring_view text, DWORD style) {
  CreateStandard(parent, L"STATIC", style | SS_NOPREFIX | WS_VISIBLE, 0, text, bounds);
}

void Label::SetColor(COLORREF color) {
  color_ = color;
  Invalidate();
}

void Label::SetFontStyle(bool bold, bool italic, bool underline) {
  Form* form = OwnerForm();
  // Each call starts again from the form's font, so styles from an earlier call do not add up.
  FontSpec spec = form ? form->FormFontSpec() : FontSpec{};
  spec.bold = bold;
  spec.italic = italic;
  spec.underline = underline;
  // The control only borrows a font, so the label must keep the handle while it is in use.
  ownFont_ = MakeFont(spec);
  SetFont(ownFont_.Get());
}

std::optional<LRESULT> Label::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_CTLCOLORSTATIC) return std::nullopt;
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, color_ == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : color_);
  SetBkMode(dc, TRANSPARENT);
  // A system brush is shared and must not be deleted, so nothing is kept for it.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void LinkLabel::Create(Window& parent, Rect bounds, std::wstring_view text) {
  // Without SS_NOTIFY a static control reports no clicks and lets the mouse through to its parent.
  CreateWithStyle(parent, bounds, text, SS_LEFT | SS_NOTIFY);
  SetFontStyle(false, false, true);
  SetColor(RGB(0, 0, 255));
}

std::optional<LRESULT> LinkLabel::OnMessage(UINT msg, WPARAM, LPARAM) {
  if (msg == WM_SETCURSOR) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    // TRUE ends the processing, so the default arrow does not replace the hand.
    return TRUE;
  }
  return std::nullopt;
}

std::optional<LRESULT> LinkLabel::OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) {
    if (onClick) onClick();
    return 0;
  }
  return Label::OnReflect(msg, wParam, lParam);
}

}  // namespace vedaris::ui
