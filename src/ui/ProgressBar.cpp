/*
 * Draws a progress bar in layers: face colour, sunken edge, then the highlight fill.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

namespace vedaris::ui {

void PaintProgressBar(HDC dc, const RECT& area, int position, int minimum, int maximum) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = area;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  const int range = maximum - minimum;
  if (range <= 0) return;
  // The wide type keeps inner * done from overflowing. An area 102 pixels wide has inner 100, so
  // position 25 of 0 to 100 fills 25 pixels.
  const long long done = std::clamp(position, minimum, maximum) - minimum;
  const int inner = static_cast<int>(area.right - area.left - 2);
  RECT filled{area.left + 1, area.top + 1, area.left + 1 + static_cast<LONG>(inner * done / range),
              area.bottom - 1};
  if (filled.right > filled.left) FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace vedaris::ui
