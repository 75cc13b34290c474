/*
 * Wraps the status bar control and keeps each panel's text and owner-drawn flag beside it.
 * SetPanels sets the number of panels and resets both lists; the setters then change one entry and
 * let ApplyPanel send it to the control. Owner-drawn panels come back through OnReflect as
 * WM_DRAWITEM and are passed to onDrawPanel.
 */
#include "ui/StatusBar.h"

#include <commctrl.h>

#include "ui/Application.h"
#include "ui/Handles.h"

namespace vedaris::ui {

void StatusBar::Create(Window& parent, int height) {
  // We place the bar ourselves (CCS_NORESIZE), so its height is the one asked for.
  CreateStandard(parent, STATUSCLASSNAMEW,
                 WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                 L"", {0, 0, parent.ClientWidth(), height});
  SetAlign(Align::Bottom);
}

void StatusBar::SetPanels(const std::vector<int>& widths) {
  // Earlier texts and owner-drawn flags are lost, even when the number of panels stays the same.
  texts_.assign(widths.size(), std::wstring());
  ownerDrawn_.assign(widths.size(), false);
  std::vector<int> edges;
  int right = 0;
  for (int width : widths) {
    if (width < 0) {
      // As an edge, -1 extends the part to the bar's right border, so nothing can follow it.
      edges.push_back(-1);
      break;
    }
    // The control wants right edges, not widths: at a scale of 1, widths 100, 50, -1 give edges
    // 100, 150, -1.
    right += Scale(width);
    edges.push_back(right);
  }
  // The control still gets one part, but PanelCount stays 0, which is why PanelRect then returns
  // the whole client area.
  if (edges.empty()) edges.push_back(-1);
  SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (int i = 0; i < PanelCount(); ++i) ApplyPanel(i);
}

void StatusBar::ApplyPanel(int panel) {
  // The stored text is not sent but stays in texts_, and it reappears when owner drawing is turned
  // off.
  if (ownerDrawn_[panel]) {
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel) | SBT_OWNERDRAW, 0);
  } else {
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel),
                 reinterpret_cast<LPARAM>(texts_[panel].c_str()));
  }
}

void StatusBar::SetPanelText(int panel, std::wstring_view text) {
  if (panel < 0 || panel >= PanelCount()) return;
  texts_[panel] = std::wstring(text);
  ApplyPanel(panel);
}

std::wstring StatusBar::PanelText(int panel) const {
  return panel >= 0 && panel < PanelCount() ? texts_[panel] : std::wstring();
}

void StatusBar::SetPanelOwnerDrawn(int panel, bool ownerDrawn) {
  if (panel < 0 || panel >= PanelCount()) return;
  ownerDrawn_[panel] = ownerDrawn;
  ApplyPanel(panel);
}

RECT StatusBar::PanelRect(int panel) const {
  RECT rc{};
  if (PanelCount() == 0) {
    GetClientRect(hwnd_, &rc);
  } else {
    SendMessageW(hwnd_, SB_GETRECT, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&rc));
  }
  return rc;
}

void StatusBar::PaintNow(const std::function<void(HDC dc)>& paint) {
  if (!hwnd_) return;
  WindowDc dc(hwnd_);
  // The drawing is not remembered: the next WM_PAINT covers it unless onDrawPanel paints the same
  // picture.
  if (dc.Get()) paint(dc.Get());
}

std::optional<LRESULT> StatusBar::OnReflect(UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_DRAWITEM) return std::nullopt;
  auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (onDrawPanel) onDrawPanel(draw->hDC, static_cast<int>(draw->itemID), draw->rcItem);
  return TRUE;
}

}  // namespace vedaris::ui
