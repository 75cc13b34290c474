#pragma once

// Image lists of small pictures defined by our own pixel data (32-bit, with alpha). Each list
// keeps a greyed twin for disabled tool buttons, menu items and flat buttons. The pictures are
// given at their size at 96 DPI and kept at the screen's size (Width and Height are device
// pixels), so they grow with the rest of the window.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "ui/Handles.h"

namespace vedaris::ui {

class ImageList {
 public:
  // The size of the pictures as Add takes them (logical pixels).
  explicit ImageList(int width = 16, int height = 16);
  ImageList(ImageList&&) = default;
  ImageList& operator=(ImageList&&) = default;

  // `argb` holds width * height pixels of the size given at construction, rows from the top,
  // 0xAARRGGBB with straight alpha.
  // Returns the new image's index.
  int Add(const std::uint32_t* argb);
  int Add(const std::vector<std::uint32_t>& argb) { return Add(argb.data()); }
  // Adds several pictures at once (cheaper than one by one); returns the first one's index.
  int Add(const std::vector<std::vector<std::uint32_t>>& pictures);

  int Count() const;
  int Width() const { return width_; }  // device pixels
  int Height() const { return height_; }
  HIMAGELIST Handle() const { return normal_.Get(); }
  HIMAGELIST DisabledHandle() const { return disabled_.Get(); }

  // Draws image `index` with its top left corner at (x, y), device pixels. An index outside the
  // list draws nothing.
  void Draw(HDC dc, int index, int x, int y, bool enabled = true) const;

 private:
  int sourceWidth_;
  int sourceHeight_;
  int width_;
  int height_;
  ImageListHandle normal_;
  ImageListHandle disabled_;
};

}  // namespace vedaris::ui
