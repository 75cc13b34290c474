#include "ui/ImageList.h"

#include <cstring>

#include "core/Error.h"

namespace vedaris::ui {

namespace {

BitmapHandle MakeBitmap(const std::uint32_t* argb, int width, int height, bool grey) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) throw vedaris::Error(L"Не удалось создать изображение");
  auto* out = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    std::uint32_t p = argb[i];
    std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (grey) {
      // Lighter grey at reduced opacity: the usual look of a disabled picture.
      std::uint32_t y = (r * 30 + g * 59 + b * 11) / 100;
      y = 128 + y / 2;
      r = g = b = y;
      a = a * 3 / 5;
    }
    // The image list wants premultiplied alpha in a 32-bit DIB.
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
    out[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  return BitmapHandle(bitmap);
}

}  // namespace

ImageList::ImageList(int width, int height)
    : width_(width),
      height_(height),
      normal_(ImageList_Create(width, height, ILC_COLOR32, 0, 8)),
      disabled_(ImageList_Create(width, height, ILC_COLOR32, 0, 8)) {}

int ImageList::Add(const std::uint32_t* argb) {
  BitmapHandle normal = MakeBitmap(argb, width_, height_, false);
  BitmapHandle grey = MakeBitmap(argb, width_, height_, true);
  int index = ImageList_Add(normal_.Get(), normal.Get(), nullptr);
  ImageList_Add(disabled_.Get(), grey.Get(), nullptr);
  return index;
}

int ImageList::Count() const {
  return normal_ ? ImageList_GetImageCount(normal_.Get()) : 0;
}

void ImageList::Draw(HDC dc, int index, int x, int y, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  ImageList_Draw(enabled ? normal_.Get() : disabled_.Get(), index, dc, x, y, ILD_TRANSPARENT);
}

}  // namespace vedaris::ui
