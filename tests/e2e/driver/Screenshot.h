#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vedaris::e2e {

// A picture of the screen (window nullptr) or of the screen area a window covers, written as PNG.
// False when nothing could be captured or written.
bool SaveScreenshot(const std::wstring& pngPath, HWND window = nullptr);
// A picture of an area of the screen (clipped to the screen).
bool SaveScreenArea(const std::wstring& pngPath, RECT area);
// The PNG bytes of an area of the screen; none when nothing could be captured.
std::optional<std::vector<std::uint8_t>> CaptureScreenArea(RECT area);

// PNG bytes of an RGB image (3 bytes a pixel, rows top to bottom, no padding): indexed colour,
// compressed by zlib. A picture of at most 256 colours (the flat windows of Win32) is kept
// exactly, at 1, 2, 4 or 8 bits a pixel; one of more colours loses the low bits of each channel
// until 256 colours or fewer are left.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace vedaris::e2e
