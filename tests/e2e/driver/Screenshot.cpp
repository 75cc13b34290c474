#include "driver/Screenshot.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "driver/Files.h"

namespace vedaris::e2e {

namespace {

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, static_cast<std::uint32_t>(
                    crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

std::uint32_t ColourAt(const std::vector<std::uint8_t>& rgb, std::size_t pixel) {
  return (std::uint32_t(rgb[pixel * 3]) << 16) | (std::uint32_t(rgb[pixel * 3 + 1]) << 8) |
         rgb[pixel * 3 + 2];
}

// The colour with the low `bits` bits of each channel replaced by the middle of the range they
// stood for.
std::uint32_t Reduced(std::uint32_t colour, int bits) {
  if (bits == 0) return colour;
  const std::uint32_t low = (1u << bits) - 1, middle = 1u << (bits - 1);
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const std::uint32_t channel = (colour >> shift) & 0xFF;
    out |= std::min<std::uint32_t>((channel & ~low) | middle, 0xFF) << shift;
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // The palette: every colour of the picture, or, with more than 256, every colour with fewer
  // bits a channel (with 6 of its 8 bits gone, 64 colours at most are left).
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  std::vector<std::uint32_t> palette;
  int bits = 0;
  for (;; ++bits) {
    index.clear();
    palette.clear();
    bool fits = true;
    for (std::size_t i = 0; i < pixels && fits; ++i) {
      const std::uint32_t colour = Reduced(ColourAt(rgb, i), bits);
      if (index.count(colour)) continue;
      if (palette.size() == 256) {
        fits = false;
        break;
      }
      index.emplace(colour, static_cast<std::uint8_t>(palette.size()));
      palette.push_back(colour);
    }
    if (fits) break;
  }
  const int depth = palette.size() <= 2    ? 1
                    : palette.size() <= 4  ? 2
                    : palette.size() <= 16 ? 4
                                           : 8;
  const int perByte = 8 / depth;

  // Filter byte 0 (none) before every row: the best filter for indexed pictures.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.data() + (rowBytes + 1) * static_cast<std::size_t>(y) + 1;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t value =
          index.at(Reduced(ColourAt(rgb, static_cast<std::size_t>(y) * width + x), bits));
      const int slot = x % perByte;
      row[x / perByte] |= static_cast<std::uint8_t>(value << (8 - depth * (slot + 1)));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // Indexed colour, deflate, no filter method beyond the per-row byte, no interlace.
  header.insert(header.end(), {static_cast<std::uint8_t>(depth), 3, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours;
  for (std::uint32_t colour : palette)
    colours.insert(colours.end(),
                   {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                    static_cast<std::uint8_t>(colour)});
  PutChunk(png, "PLTE", colours);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool SaveScreenshot(const std::wstring& pngPath, HWND window) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window && !GetWindowRect(window, &area)) return false;
  return SaveScreenArea(pngPath, area);
}

std::optional<std::vector<std::uint8_t>> CaptureScreenArea(RECT area) {
  const RECT whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!IntersectRect(&area, &area, &whole)) return std::nullopt;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return std::nullopt;

  HDC screen = GetDC(nullptr);
  if (!screen) return std::nullopt;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool captured = false;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    captured =
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT) != 0;
    GdiFlush();
    SelectObject(memory, old);
  }
  std::vector<std::uint8_t> png;
  if (captured) {
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
      rgb.push_back(bgra[i * 4 + 2]);
      rgb.push_back(bgra[i * 4 + 1]);
      rgb.push_back(bgra[i * 4 + 0]);
    }
    png = EncodePng(width, height, rgb);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (png.empty()) return std::nullopt;
  return png;
}

bool SaveScreenArea(const std::wstring& pngPath, RECT area) {
  const std::optional<std::vector<std::uint8_t>> png = CaptureScreenArea(area);
  return png && WriteBytes(pngPath, std::string(png->begin(), png->end()));
}

}  // namespace vedaris::e2e
