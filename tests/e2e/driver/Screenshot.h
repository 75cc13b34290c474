#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vedaris::e2e {

// A picture of the screen (window nullptr) or of the screen area a window covers, written as PNG.
// False when nothing could be captured or written.
bool SaveScreenshot(const std::wstring& pngPath, HWND window = nullptr);
// A picture of an area of the screen (clipped to the screen).
bool SaveScreenArea(const std::wstring& pngPath, RECT area);

// PNG bytes of an RGB image (3 bytes a pixel, rows top to bottom, no padding), compressed with
// stored zlib blocks: large, but simple and exact.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace vedaris::e2e
