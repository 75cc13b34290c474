#include "core/Utf8.h"

#include <type_traits>

namespace vedaris {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::string& bytes, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    bytes.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string EncodeUtf8(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Through the unsigned type: wchar_t is signed on Linux.
    char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
    if (IsHighSurrogate(c) && i + 1 < text.size()) {
      const char32_t next =
          static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
      if (IsLowSurrogate(next)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    AppendCodePoint(bytes, c);
  }
  return bytes;
}

}  // namespace vedaris
