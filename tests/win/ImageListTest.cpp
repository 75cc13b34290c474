// Image lists under Wine: pictures added all at once are the same images as pictures added one
// by one, in the normal and in the greyed list, and they follow what the list held before.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/Glyphs.h"
#include "ui/Ui.h"

namespace vedaris::ui {
namespace {

// Every image of a list drawn side by side on white, as 0xRRGGBB pixels.
std::vector<std::uint32_t> Drawn(const ImageList& images, bool enabled) {
  const int width = images.Width() * images.Count();
  const int height = images.Height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int i = 0; i < images.Count(); ++i) images.Draw(dc, i, i * images.Width(), 0, enabled);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> result(pixels, pixels + width * height);
  for (std::uint32_t& pixel : result) pixel &= 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return result;
}

std::vector<std::vector<std::uint32_t>> Pictures() {
  std::vector<std::vector<std::uint32_t>> pictures;
  // The program's own pictures: soft edges, several colours, transparent corners.
  for (int index : {kImageAdd, kImageRun, kImageFailure, kImageDone}) {
    pictures.push_back(MainGlyph(index));
  }
  // A gradient of colour and opacity, and an empty picture.
  std::vector<std::uint32_t> gradient(16 * 16);
  for (int i = 0; i < 256; ++i)
    gradient[i] = (static_cast<std::uint32_t>(i) << 24) |
                  (static_cast<std::uint32_t>(255 - i) << 16) |
                  (static_cast<std::uint32_t>(i) << 8) | 0x40;
  pictures.push_back(gradient);
  pictures.push_back(std::vector<std::uint32_t>(16 * 16, 0));
  return pictures;
}

TEST(ImageListTest, PicturesAddedAtOnceAreThoseAddedOneByOne) {
  const std::vector<std::vector<std::uint32_t>> pictures = Pictures();
  ImageList oneByOne;
  for (const std::vector<std::uint32_t>& picture : pictures) oneByOne.Add(picture);
  ImageList atOnce;
  EXPECT_EQ(atOnce.Add(pictures), 0);
  ASSERT_EQ(atOnce.Count(), static_cast<int>(pictures.size()));
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "normal" : "greyed");
    EXPECT_EQ(Drawn(atOnce, enabled), Drawn(oneByOne, enabled));
  }
}

TEST(ImageListTest, PicturesAddedAtOnceFollowTheListsImages) {
  const std::vector<std::vector<std::uint32_t>> pictures = Pictures();
  ImageList images;
  images.Add(pictures[0]);
  EXPECT_EQ(images.Add({pictures[1], pictures[2]}), 1);
  EXPECT_EQ(images.Add(std::vector<std::vector<std::uint32_t>>{}), 3);
  EXPECT_EQ(images.Add(pictures[3]), 3);
  ImageList expected;
  for (int i = 0; i < 4; ++i) expected.Add(pictures[i]);
  EXPECT_EQ(Drawn(images, true), Drawn(expected, true));
}

}  // namespace
}  // namespace vedaris::ui
