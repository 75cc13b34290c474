/*
 * Converts between code page 1251 bytes and wide characters, one for one, so lengths never change.
 * CharOf and ByteOf split the code page alike into ASCII, the table and the run from А to я;
 * encoding and the fit test share ByteOf, so they agree on what has a byte.
 */
#include "core/Cp1251.h"

#include <array>

namespace vedaris {
namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are А..я in a row, 0x00..0x7F are ASCII.
constexpr std::array<wchar_t, 64> kHighHalf = {
    L'\u0402',    L'\u0403', L'\u201A', L'\u0453', L'\u201E', L'\u2026', L'\u2020', L'\u2021',
    L'\u20AC',    L'\u2030', L'\u0409', L'\u2039', L'\u040A', L'\u040C', L'\u040B', L'\u040F',
    L'\u0452',    L'\u2018', L'\u2019', L'\u201C', L'\u201D', L'\u2022', L'\u2013', L'\u2014',
    kNoCharacter, L'\u2122', L'\u0459', L'\u203A', L'\u045A', L'\u045C', L'\u045B', L'\u045F',
    L'\u00A0',    L'\u040E', L'\u045E', L'\u0408', L'\u00A4', L'\u0490', L'\u00A6', L'\u00A7',
    L'\u0401',    L'\u00A9', L'\u0404', L'\u00AB', L'\u00AC', L'\u00AD', L'\u00AE', L'\u0407',
    L'\u00B0',    L'\u00B1', L'\u0406', L'\u0456', L'\u0491', L'\u00B5', L'\u00B6', L'\u00B7',
    L'\u0451',    L'\u2116', L'\u0454', L'\u00BB', L'\u0458', L'\u0405', L'\u0455', L'\u0457',
};

// Lies outside 0..255, so it can't be mistaken for a real byte, zero included.
constexpr int kNoByte = -1;

// The byte of a character, or kNoByte. kNoCharacter has no byte: it stands for the hole at 0x98.
int ByteOf(wchar_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // Example: Ж is U+0416, six past А, so its byte is 0xC6.
  if (c >= L'\u0410' && c <= L'\u044F') return 0xC0 + static_cast<int>(c - L'\u0410');
  // Must come before the search, which would otherwise find this character in the table and return
  // 0x98.
  if (c == kNoCharacter) return kNoByte;
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    // The index is the byte's distance from 0x80: U+20AC at index 8 gives 0x88.
    if (kHighHalf[i] == c) return 0x80 + static_cast<int>(i);
  }
  return kNoByte;
}

wchar_t CharOf(unsigned char b) {
  if (b < 0x80) return static_cast<wchar_t>(b);
  if (b >= 0xC0) return static_cast<wchar_t>(L'\u0410' + (b - 0xC0));
  return kHighHalf[b - 0x80];
}

}  // namespace

std::wstring DecodeCp1251(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (char b : bytes) text.push_back(CharOf(static_cast<unsigned char>(b)));
  return text;
}

std::string EncodeCp1251(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    const int b = ByteOf(c);
    bytes.push_back(b == kNoByte ? '?' : static_cast<char>(static_cast<unsigned char>(b)));
  }
  return bytes;
}

// Tells beforehand whether EncodeCp1251 would substitute anything; its output can't, since a real
// "?" looks the same. Empty text fits.
bool FitsCp1251(std::wstring_view text) {
  for (wchar_t c : text) {
    if (ByteOf(c) == kNoByte) return false;
  }
  return true;
}

}  // namespace vedaris
