#pragma once

#include <string>
#include <string_view>

namespace vedaris {

// Code page 1251, the code page of every text file the program reads or writes. Our own table, so
// nothing depends on the system's ANSI code page.

// The one byte of the code page that has no character (0x98) decodes to this and encodes back as
// "?", like every other character outside the code page.
inline constexpr wchar_t kNoCharacter = L'\uFFFD';

std::wstring DecodeCp1251(std::string_view bytes);
std::string EncodeCp1251(std::wstring_view text);

// True when every character of the text has a byte of its own in code page 1251.
bool FitsCp1251(std::wstring_view text);

}  // namespace vedaris
