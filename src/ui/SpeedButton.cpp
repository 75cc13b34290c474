/*
 * Implements a button that paints itself and tracks the mouse on its own. Mouse messages change
 * hot_, pressed_ and inside_ and invalidate the window, and Paint turns those flags into the edge
 * and the shifted content. A release over the button and BM_CLICK both end in Click, which runs
 * the bound command or else onClick. The button is registered as a client of its command and must
 * leave it before either pointer goes stale.
 */
#include "ui/SpeedButton.h"

#include <windowsx.h>

#include "ui/Application.h"
#include "ui/Handles.h"

namespace vedaris::ui {

SpeedButton::~SpeedButton() {
  // The command may live longer than the button and would otherwise go on notifying a destroyed
  // client.
  if (command_) command_->RemoveClient(this);
}

void SpeedButton::Create(Window& parent, Rect bounds, std::wstring_view caption, bool flat) {
  flat_ = flat;
  CreateOwn(&parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, caption, bounds);
}

void SpeedButton::SetImage(const ImageList* images, int index) {
  // Only the pointer is kept, so the image list must outlive its use here.
  images_ = images;
  imageIndex_ = index;
  Invalidate();
}

void SpeedButton::SetCommand(Command& command) {
  if (command_) command_->RemoveClient(this);
  command_ = &command;
  command.AddClient(this);
}

void SpeedButton::CommandChanged(const Command& command) {
  SetEnabled(command.Enabled());
  Invalidate();
}

void SpeedButton::CommandGone(const Command&) {
  // The command is going away, so the pointer is dropped and the destructor won't touch it. Later
  // clicks fall back to onClick.
  command_ = nullptr;
}

void SpeedButton::SetText(std::wstring_view text) {
  Window::SetText(text);
  Invalidate();
}

void SpeedButton::Click() {
  if (!Enabled()) return;
  // A bound command takes precedence: onClick is not called while there is one.
  if (command_) {
    command_->Execute();
  } else if (onClick) {
    onClick();
  }
}

void SpeedButton::Paint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  bool enabled = Enabled();
  // Dragging off a held button shows it released, and dragging back shows it pressed again.
  bool down = pressed_ && inside_;
  if (down) {
    DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  } else if (!flat_ || (hot_ && enabled)) {
    DrawEdge(dc, &rc, flat_ ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  int shift = down ? 1 : 0;
  std::wstring caption = Text();
  if (images_ && imageIndex_ >= 0) {
    // A 16-pixel image in a 23-pixel button starts at (23 - 16) / 2 = 3, or at 4 while pressed.
    // With a caption it moves to the left edge instead.
    int x = (rc.right - images_->Width()) / 2 + shift;
    int y = (rc.bottom - images_->Height()) / 2 + shift;
    if (!caption.empty()) x = Scale(3) + shift;
    images_->Draw(dc, imageIndex_, x, y, enabled);
    // The caption is centred in what remains to the right of the image.
    rc.left = x + images_->Width();
  }
  if (!caption.empty()) {
    SelectObjectScope select(
        dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    OffsetRect(&rc, shift, shift);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (enabled) {
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(dc, caption.c_str(), -1, &rc, format);
    } else {
      // A light copy one pixel down and right under the grey text gives the etched look of a
      // disabled caption.
      RECT shadow = rc;
      OffsetRect(&shadow, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextW(dc, caption.c_str(), -1, &shadow, format);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(dc, caption.c_str(), -1, &rc, format);
    }
  }
}

std::optional<LRESULT> SpeedButton::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_ENABLE:
      // A press in progress is forgotten, so a later release does not click.
      if (!wParam) hot_ = pressed_ = false;
      Invalidate();
      return 0;
    case WM_MOUSEMOVE: {
      if (!hot_) {
        hot_ = true;
        // TME_LEAVE reports one leave and then expires. Clearing hot_ in WM_MOUSELEAVE makes the
        // next move request it again.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
        Invalidate();
      }
      if (pressed_) {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool inside = PtInRect(&rc, pt) != FALSE;
        if (inside != inside_) {
          inside_ = inside;
          Invalidate();
        }
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click; it counts as a normal press.
    case WM_LBUTTONDBLCLK:
      pressed_ = inside_ = true;
      // With the capture, the release reaches this window even when the pointer has left it.
      SetCapture(hwnd_);
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      bool click = pressed_ && inside_;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here at once. Click
      // comes last because its handler can run arbitrary code.
      pressed_ = inside_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      Invalidate();
      if (click) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (pressed_) {
        pressed_ = inside_ = false;
        Invalidate();
      }
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd_, msg, wParam, lParam);
      Invalidate();
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
