/*
 * Turns arrays of straight-alpha pixels into two parallel image lists, one in colour and one
 * greyed. Add resamples a picture to the screen's size, wraps the result in a 32-bit DIB section
 * and puts the colour and grey forms into their lists in the same order, so one index serves both.
 * Draw then only has to pick the list by the enabled flag. Source and screen sizes are fixed at
 * construction, and every picture added must have the source size.
 */
#include "ui/ImageList.h"

#include <algorithm>
#include <cstring>

#include "core/Error.h"
#include "ui/Application.h"

namespace vedaris::ui {

namespace {

// The picture at the screen's size: each device pixel averages the source pixels under it
// (premultiplied, sampled 4 x 4), so a 16 x 16 picture stays smooth at 120 or 144 DPI.
std::vector<std::uint32_t> Resample(const std::uint32_t* argb, int width, int height, int outWidth,
                                    int outHeight, bool grey) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(outWidth * outHeight));
  // At the pictures' own size every sample of a device pixel falls on the same source pixel.
  const bool sameSize = outWidth == width && outHeight == height;
  // One sample per axis is enough at equal sizes: it falls on the centre of the pixel and gives
  // the source value back.
  const int samples = sameSize ? 1 : 4;
  for (int y = 0; y < outHeight; ++y) {
    for (int x = 0; x < outWidth; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Samples sit at the centres of a quarter grid, so the index stays below width. From 16
          // to 20 pixels, x = 1 samples 0.9, 1.1, 1.3 and 1.5: one from source pixel 0 and three
          // from pixel 1.
          int px = static_cast<int>((x + (sx + 0.5) / samples) * width / outWidth);
          int py = static_cast<int>((y + (sy + 0.5) / samples) * height / outHeight);
          std::uint32_t p = argb[py * width + px];
          double pa = (p >> 24) / 255.0;
          a += pa;
          // Weighting by alpha keeps the hidden colour of transparent pixels from tinting the
          // edges.
          r += ((p >> 16) & 0xFF) * pa;
          g += ((p >> 8) & 0xFF) * pa;
          b += (p & 0xFF) * pa;
        }
      }
      const double count = samples * samples;
      a /= count;
      r /= count;
      g /= count;
      b /= count;
      if (grey) {
        // Lighter grey at reduced opacity: the usual look of a disabled picture.
        double luma = a > 0 ? (r * 0.30 + g * 0.59 + b * 0.11) / a : 0;
        // Dividing by alpha above gave the plain brightness; this squeezes it into the upper half
        // of the range. Opaque black gives level 128 and alpha 0.6, stored as grey 77 with alpha
        // 153.
        double level = 128 + luma / 2;
        a = a * 3 / 5;
        r = g = b = level * a;
      }
      // The image list wants premultiplied alpha in a 32-bit DIB.
      auto byte = [](double v) {
        // Adding a half rounds to nearest, and the clamp keeps each channel within its 8 bits
        // before the shifts.
        return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
      };
      out[static_cast<std::size_t>(y * outWidth + x)] =
          (byte(a * 255) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
  return out;
}

BitmapHandle MakeBitmap(const std::vector<std::uint32_t>& pixels, int width, int height) {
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
  // Rows of 32-bit pixels need no padding, so one copy fills the whole bitmap. The vector must
  // hold exactly width * height pixels.
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
  return BitmapHandle(bitmap);
}

}  // namespace

// The lists are created from width_ and height_, which works because those members are declared
// before the list handles.
ImageList::ImageList(int width, int height)
    : sourceWidth_(width),
      sourceHeight_(height),
      width_(Scale(width)),
      height_(Scale(height)),
      normal_(ImageList_Create(width_, height_, ILC_COLOR32, 0, 8)),
      disabled_(ImageList_Create(width_, height_, ILC_COLOR32, 0, 8)) {}

int ImageList::Add(const std::uint32_t* argb) {
  BitmapHandle normal = MakeBitmap(
      Resample(argb, sourceWidth_, sourceHeight_, width_, height_, false), width_, height_);
  BitmapHandle grey = MakeBitmap(Resample(argb, sourceWidth_, sourceHeight_, width_, height_, true),
                                 width_, height_);
  // The list copies the bits, so both bitmaps can be freed on return. A failed add gives -1.
  int index = ImageList_Add(normal_.Get(), normal.Get(), nullptr);
  ImageList_Add(disabled_.Get(), grey.Get(), nullptr);
  return index;
}

int ImageList::Add(const std::vector<std::vector<std::uint32_t>>& pictures) {
  // Taken before anything is added, this is the index the first new picture will get.
  const int first = Count();
  if (pictures.empty()) return first;
  // One strip of pictures side by side for each list: the image list cuts it into images.
  const int count = static_cast<int>(pictures.size());
  const int stripWidth = width_ * count;
  std::vector<std::uint32_t> normal(static_cast<std::size_t>(stripWidth * height_));
  std::vector<std::uint32_t> grey(normal.size());
  for (int i = 0; i < count; ++i) {
    for (bool disabled : {false, true}) {
      const std::vector<std::uint32_t> image =
          Resample(pictures[i].data(), sourceWidth_, sourceHeight_, width_, height_, disabled);
      std::vector<std::uint32_t>& strip = disabled ? grey : normal;
      // Rows are copied singly because the strip is wider than a picture. With three 16-pixel
      // pictures, row 1 of picture 2 starts at 1 * 48 + 2 * 16 = 80.
      for (int y = 0; y < height_; ++y)
        std::memcpy(&strip[static_cast<std::size_t>(y * stripWidth + i * width_)],
                    &image[static_cast<std::size_t>(y * width_)], width_ * sizeof(std::uint32_t));
    }
  }
  BitmapHandle normalStrip = MakeBitmap(normal, stripWidth, height_);
  BitmapHandle greyStrip = MakeBitmap(grey, stripWidth, height_);
  ImageList_Add(normal_.Get(), normalStrip.Get(), nullptr);
  ImageList_Add(disabled_.Get(), greyStrip.Get(), nullptr);
  return first;
}

int ImageList::Count() const {
  return normal_ ? ImageList_GetImageCount(normal_.Get()) : 0;
}

void ImageList::Draw(HDC dc, int index, int x, int y, bool enabled) const {
  // This also covers -1, which menu items without a picture pass.
  if (index < 0 || index >= Count()) return;
  ImageList_Draw(enabled ? normal_.Get() : disabled_.Get(), index, dc, x, y, ILD_TRANSPARENT);
}

}  // namespace vedaris::ui
