#pragma once

// The picture of a smooth progress bar, painted where a window wants it (into a status bar's
// panel, for example) instead of showing a progress bar control.

#include <windows.h>

namespace vedaris::ui {

// Paints a sunken frame filling `area` (device pixels) and, inside it, the part from `minimum` to
// `position` of the range up to `maximum`. A position outside the range is clamped; an empty range
// shows an empty bar.
void PaintProgressBar(HDC dc, const RECT& area, int position, int minimum, int maximum);

}  // namespace vedaris::ui
