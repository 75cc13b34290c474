/*
 * Creates two container windows and answers the messages their look depends on. Both shrink the
 * base class's AlignArea by what is drawn at the rim, which keeps aligned children clear of the
 * bevel or the caption. Panel paints itself from bevel_, while GroupBox leaves the frame to the
 * BUTTON class and supplies only background and hit testing.
 */
#include "ui/Panel.h"

#include "ui/Application.h"
#include "ui/Handles.h"

namespace vedaris::ui {

void Panel::Create(Window& parent, Rect bounds, Bevel bevel) {
  bevel_ = bevel;
  CreateOwn(&parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
            WS_EX_CONTROLPARENT, L"", bounds);
}

void Panel::SetBevel(Bevel bevel) {
  bevel_ = bevel;
  Invalidate();
  // AlignArea depends on the bevel, so the children must be laid out again.
  Realign();
}

Rect Panel::AlignArea() const {
  Rect area = Window::AlignArea();
  if (bevel_ == Bevel::None) return area;
  // The bevel takes one pixel per side: a 100 by 40 area at 0,0 becomes 98 by 38 at 1,1.
  return {area.x + 1, area.y + 1, area.width - 2, area.height - 2};
}

std::optional<LRESULT> Panel::OnMessage(UINT msg, WPARAM, LPARAM) {
  if (msg != WM_PAINT) return std::nullopt;
  PAINTSTRUCT ps;
  // Runs even without a bevel: BeginPaint validates the update region, and without it WM_PAINT
  // would keep coming.
  HDC dc = BeginPaint(hwnd_, &ps);
  if (bevel_ != Bevel::None) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    DrawEdge(dc, &rc, bevel_ == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  EndPaint(hwnd_, &ps);
  return 0;
}

void GroupBox::Create(Window& parent, Rect bounds, std::wstring_view caption) {
  CreateStandard(parent, L"BUTTON", BS_GROUPBOX | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                 caption, bounds);
}

Rect GroupBox::AlignArea() const {
  Rect area = Window::AlignArea();
  // Stands in when there is no font or its metrics can't be read.
  int captionHeight = 13;
  if (HFONT font = Font()) {
    WindowDc dc(hwnd_);
    SelectObjectScope select(dc.Get(), font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc.Get(), &tm)) captionHeight = Unscale(tm.tmHeight);
  }
  // With a caption height of 13, a 200 by 100 area at 0,0 becomes {2, 13, 196, 85}.
  return {area.x + 2, area.y + captionHeight, area.width - 4, area.height - captionHeight - 2};
}

std::optional<LRESULT> GroupBox::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_ERASEBKGND: {
      // The BUTTON class leaves a group box's inside unpainted; its children sit on it.
      RECT rc;
      GetClientRect(hwnd_, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_NCHITTEST:
      // A group box is transparent to the mouse; as a container it must not be.
      return HTCLIENT;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> GroupBox::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return std::nullopt;
}

}  // namespace vedaris::ui
