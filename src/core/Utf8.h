#pragma once

#include <string>
#include <string_view>

namespace vedaris {

// UTF-8, the encoding of the run log files (Notepad of Windows 7 reads UTF-8 with its byte-order
// mark). Everything else the program writes stays in code page 1251.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text as UTF-8. On Windows a wchar_t is a UTF-16 unit, so surrogate pairs are joined; a lone
// surrogate (and anything beyond U+10FFFF) becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

}  // namespace vedaris
