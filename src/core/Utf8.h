#pragma once

#include <string>
#include <string_view>

namespace vedaris {

// UTF-8, the encoding of the run log files (Notepad of Windows 7 reads UTF-8 with its byte-order
// mark) and one of those a settings file may come in. Everything else the program writes stays in
// code page 1251.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text as UTF-8. On Windows a wchar_t is a UTF-16 unit, so surrogate pairs are joined; a lone
// surrogate (and anything beyond U+10FFFF) becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

// The text of UTF-8 bytes (no byte-order mark expected). Each byte that does not begin a
// well-formed sequence becomes one U+FFFD and decoding goes on at the next byte: a cut or
// overlong sequence, a surrogate, anything beyond U+10FFFF, a stray continuation byte. On Windows
// a code point beyond U+FFFF becomes a surrogate pair.
std::wstring DecodeUtf8(std::string_view bytes);

// Appends one code point as wchar_t units: a surrogate pair on Windows beyond U+FFFF; a surrogate
// code point or anything beyond U+10FFFF becomes U+FFFD.
void AppendCodePoint(std::wstring& text, char32_t codePoint);

}  // namespace vedaris
