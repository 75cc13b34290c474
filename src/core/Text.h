#pragma once

#include <string>
#include <string_view>

namespace vedaris {

// Upper-casing for comparisons: every letter of code page 1251 (Latin, Russian with Ё, and the
// other Cyrillic letters of the code page), identical on every platform and under every locale.
wchar_t UpperChar(wchar_t c);
std::wstring UpperCase(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// Position of `what` in `text` with letter case ignored, or npos.
std::size_t FindNoCase(std::wstring_view text, std::wstring_view what, std::size_t from = 0);

// Trimming drops blanks and control characters (everything up to U+0020) at the ends.
std::wstring Trim(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring TrimRight(std::wstring_view text);

// Cuts the text before the first separator off `text` and returns it; `text` keeps what follows
// the separator. Without a separator the whole text is the token and `text` becomes empty.
std::wstring SplitToken(std::wstring& text, std::wstring_view separator);

// Whole decimal numbers with an optional sign and no blanks; false (and `out` untouched) for
// anything else, an empty text or a number outside `long long`.
bool TryParseInt(std::wstring_view text, long long& out);
// The number in `text`, or `fallback` when the text is not a whole number that fits an int.
int ToIntOr(std::wstring_view text, int fallback);
std::wstring IntToText(long long value);

// Folder helpers for Windows paths (both "\" and "/" count as separators when splitting).
std::wstring WithTrailingBackslash(std::wstring_view folder);  // "" stays ""
std::wstring FileNamePart(std::wstring_view path);             // after the last separator
std::wstring FolderPart(std::wstring_view path);               // up to and including it
std::wstring ExtensionPart(std::wstring_view path);            // from the last "." of the name, or ""

}  // namespace vedaris
