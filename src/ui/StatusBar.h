#pragma once

// A status bar (the common control) of a fixed height, placed by its Align (bottom by default).
// A panel can be owner-drawn: onDrawPanel paints it whenever the bar repaints, and PaintNow lets
// a step paint into the bar at once (a progress picture) without waiting for WM_PAINT.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Window.h"

namespace vedaris::ui {

class StatusBar : public Window {
 public:
  void Create(Window& parent, int height = 19);

  // Panel widths in logical pixels, left to right; -1 as the last width takes the rest.
  // Without panels the bar is one empty area.
  void SetPanels(const std::vector<int>& widths);
  int PanelCount() const { return static_cast<int>(texts_.size()); }
  void SetPanelText(int panel, std::wstring_view text);
  std::wstring PanelText(int panel) const;
  // An owner-drawn panel shows no text; onDrawPanel paints it.
  void SetPanelOwnerDrawn(int panel, bool ownerDrawn);
  std::function<void(HDC dc, int panel, const RECT& rect)> onDrawPanel;

  // The panel's rectangle in device pixels of the bar's client area.
  RECT PanelRect(int panel) const;
  // Paints into the bar's client area now (device pixels).
  void PaintNow(const std::function<void(HDC dc)>& paint);

 protected:
  std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyPanel(int panel);

  std::vector<std::wstring> texts_;
  std::vector<bool> ownerDrawn_;
};

}  // namespace vedaris::ui
