/*
 * Turns bytes into padded base64 text and back, three bytes to four characters. Both directions
 * pass each group through a 24-bit number, first byte highest, which encoding cuts into sextets
 * and decoding rebuilds from them. The alphabet and SextetOf are inverse maps, so a change to one
 * must be matched in the other.
 */
#include "core/Base64.h"

namespace vedaris {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return -1;
}

}  // namespace

std::wstring EncodeBase64(std::string_view bytes) {
  std::wstring text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // The unsigned char cast keeps a byte of 0x80 or more from sign-extending over the higher
    // bits. Example: "A" gives 0x410000, sextets 16 and 16, so "QQ==".
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    text.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : L'=');
    text.push_back(left > 2 ? kAlphabet[group & 63] : L'=');
  }
  return text;
}

std::optional<std::string> DecodeBase64(std::wstring_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded; an "=" elsewhere reaches SextetOf, gets -1 and fails the
    // whole text.
    const int padding =
        last ? (text[i + 3] == L'=') + (text[i + 2] == L'=' && text[i + 3] == L'=') : 0;
    unsigned group = 0;
    for (int k = 0; k < 4; ++k) {
      const int sextet = k >= 4 - padding ? 0 : SextetOf(text[i + k]);
      if (sextet < 0) return std::nullopt;
      group = (group << 6) | static_cast<unsigned>(sextet);
    }
    bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
  }
  return bytes;
}

}  // namespace vedaris
