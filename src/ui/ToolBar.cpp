/*
 * Wraps the toolbar control and maps button identifiers to a command or a handler in buttons_. A
 * click reaches OnReflect as WM_COMMAND, and Press looks up the identifier and runs what is bound
 * to it. In the other direction, commands report changes through CommandChanged, which updates the
 * button's enabled state. Create must come before buttons are added, and the raised edge is carved
 * out of the non-client area in OnMessage.
 */
#include "ui/ToolBar.h"

#include <commctrl.h>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Handles.h"

namespace vedaris::ui {

namespace {
constexpr int kEdge = 2;  // one pixel of border and a one-pixel raised edge, logical
}

ToolBar::~ToolBar() {
  // Commands can outlive the bar, so each one must stop notifying it.
  for (auto& [id, button] : buttons_)
    if (button.command) button.command->RemoveClient(this);
}

void ToolBar::Create(Window& parent, Rect bounds, const ImageList* images,
                     const ToolBarSpec& spec) {
  // Kept because InsertButton needs the sizes again and the non-client messages read the edges
  // flag.
  spec_ = spec;
  images_ = images;
  CreateStandard(parent, TOOLBARCLASSNAMEW,
                 WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                     CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                 0, L"", bounds);
  // Tells the control which TBBUTTON layout is in use; it must be sent before the first button is
  // added.
  SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  if (images) {
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(images->Width(), images->Height()));
    // The control uses the list without owning it, so images must outlive the bar.
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images->Handle()));
    SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0,
                 reinterpret_cast<LPARAM>(images->DisabledHandle()));
  }
  SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0,
               MAKELPARAM(Scale(spec.buttonWidth), Scale(spec.buttonHeight)));
  // The edges live in the non-client area (WM_NCCALCSIZE below); make Windows ask again.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ToolBar::InsertButton(int id, int image, BYTE style, bool enabled) {
  TBBUTTON button{};
  button.iBitmap = image;
  button.idCommand = id;
  button.fsState = enabled ? TBSTATE_ENABLED : 0;
  button.fsStyle = style;
  // No string: the hint appears only in the tool tip.
  button.iString = -1;
  SendMessageW(hwnd_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  // TB_SETBUTTONSIZE is applied again after adding: some versions reset it to the image size.
  SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0,
               MAKELPARAM(Scale(spec_.buttonWidth), Scale(spec_.buttonHeight)));
}

void ToolBar::AddButton(Command& command) {
  // The hint is copied here. CommandChanged refreshes only the enabled state, so a hint changed
  // later does not reach the tool tip.
  buttons_[command.Id()] = ToolButton{&command, command.Hint(), nullptr};
  InsertButton(command.Id(), command.ImageIndex(), BTNS_BUTTON, command.Enabled());
  // Registered after the button exists, so a change notification finds a button to update.
  command.AddClient(this);
}

int ToolBar::AddButton(int imageIndex, std::wstring hint, std::function<void()> onClick,
                       bool enabled) {
  Form* form = OwnerForm();
  int id = form ? form->NextControlId() : static_cast<int>(buttons_.size()) + 1;
  buttons_[id] = ToolButton{nullptr, std::move(hint), std::move(onClick)};
  InsertButton(id, imageIndex, BTNS_BUTTON, enabled);
  return id;
}

void ToolBar::AddSeparator(int width) {
  // For a separator the control reads iBitmap as the width in device pixels, hence the scaling.
  // Separators have identifier 0 and no entry in buttons_.
  InsertButton(0, Scale(width), BTNS_SEP, true);
}

Rect ToolBar::AddSlot(int width) {
  AddSeparator(width);
  // The new separator is the last item, and TB_GETITEMRECT takes a position, not an identifier.
  int index = ButtonCount() - 1;
  RECT rc{};
  SendMessageW(hwnd_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
  // The control answers in device pixels, while callers place controls in logical ones. The width
  // is returned as requested rather than converted back.
  return {Unscale(rc.left), Unscale(rc.top), width, Unscale(rc.bottom - rc.top)};
}

int ToolBar::ButtonCount() const {
  return static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
}

void ToolBar::SetButtonEnabled(int id, bool enabled) {
  SendMessageW(hwnd_, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enabled ? 1 : 0, 0));
}

bool ToolBar::ButtonEnabled(int id) const {
  return SendMessageW(hwnd_, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0) != 0;
}

void ToolBar::CommandChanged(const Command& command) {
  if (hwnd_) SetButtonEnabled(command.Id(), command.Enabled());
}

void ToolBar::CommandGone(const Command& command) {
  // The entry stays, so the button remains in the bar with its tool tip, but pressing it does
  // nothing.
  if (auto it = buttons_.find(command.Id()); it != buttons_.end()) it->second.command = nullptr;
}

// Returns true for a known identifier even if nothing ran, for example when a button with its own
// handler is disabled. Only an unknown one lets OnReflect pass the message on.
bool ToolBar::Press(int id) {
  auto it = buttons_.find(id);
  if (it == buttons_.end()) return false;
  if (it->second.command) {
    it->second.command->Execute();
  } else if (it->second.onClick && ButtonEnabled(id)) {
    it->second.onClick();
  }
  return true;
}

std::optional<LRESULT> ToolBar::OnReflect(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && Press(LOWORD(wParam))) return 0;
  return std::nullopt;
}

std::optional<LRESULT> ToolBar::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NOTIFY: {
      // The bar's tool tip asks the bar itself for the text; answer with the button's hint.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        auto it = buttons_.find(static_cast<int>(header->idFrom));
        if (it != buttons_.end()) {
          // The tool tip reads this pointer after the handler returns, so it must point into the
          // map entry and not at a local string. Adding other buttons doesn't move map entries.
          info->lpszText = const_cast<wchar_t*>(it->second.hint.c_str());
          info->hinst = nullptr;
          return 0;
        }
      }
      return std::nullopt;
    }
    case WM_NCCALCSIZE: {
      if (!spec_.edges) return std::nullopt;
      // The default handling runs first and leaves the client rectangle, which is then shrunk to
      // make room for the edges.
      LRESULT result = DefaultProc(msg, wParam, lParam);
      // When wParam is set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one
      // to change; otherwise it points to a plain RECT.
      RECT* rc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                        : reinterpret_cast<RECT*>(lParam);
      // At a scale of 1, a 200 by 30 rectangle becomes 196 by 26. WM_NCPAINT must use the same
      // inset, or the painted rim and the client area won't meet.
      InflateRect(rc, -Scale(kEdge), -Scale(kEdge));
      return result;
    }
    case WM_NCPAINT: {
      if (!spec_.edges) return std::nullopt;
      HDC dc = GetWindowDC(hwnd_);
      if (dc) {
        RECT rc;
        GetWindowRect(hwnd_, &rc);
        // GetWindowRect gives screen coordinates, but a window DC starts at 0,0 in the window's
        // own corner.
        OffsetRect(&rc, -rc.left, -rc.top);
        RECT inner = rc;
        InflateRect(&inner, -Scale(kEdge), -Scale(kEdge));
        // Keeps the fill below from painting over the buttons in the client area.
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
        ReleaseDC(hwnd_, dc);
      }
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
