#include "core/Text.h"

#include <limits>

namespace vedaris {

wchar_t UpperChar(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - (L'a' - L'A'));
  if (c < 0x80) return c;
  // а..я -> А..Я, and ѐ..џ (ё, ђ, ѓ, є, ѕ, і, ї, ј, љ, њ, ћ, ќ, ў, џ) -> Ѐ..Џ.
  if (c >= L'\u0430' && c <= L'\u044F') return static_cast<wchar_t>(c - 0x20);
  if (c >= L'\u0450' && c <= L'\u045F') return static_cast<wchar_t>(c - 0x50);
  if (c == L'\u0491') return L'\u0490';  // ґ -> Ґ
  // Latin-1 letters are not in the code page, but they turn up in file names read from Windows.
  if (c >= L'\u00E0' && c <= L'\u00FE' && c != L'\u00F7') return static_cast<wchar_t>(c - 0x20);
  if (c == L'\u00FF') return L'\u0178';
  return c;
}

std::wstring UpperCase(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& c : upper) c = UpperChar(c);
  return upper;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

std::size_t FindNoCase(std::wstring_view text, std::wstring_view what, std::size_t from) {
  // Upper-casing keeps every character in its place, so positions carry over.
  return UpperCase(text).find(UpperCase(what), from);
}

namespace {
bool IsBlank(wchar_t c) {
  return c <= L' ';
}
}  // namespace

std::wstring TrimLeft(std::wstring_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return std::wstring(text.substr(start));
}

std::wstring TrimRight(std::wstring_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return std::wstring(text.substr(0, end));
}

std::wstring Trim(std::wstring_view text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  return std::wstring(text.substr(start, end - start));
}

std::wstring SplitToken(std::wstring& text, std::wstring_view separator) {
  // An empty separator would be "found" at the start forever and callers that split until the
  // text is empty would never end; it counts as absent instead.
  const std::size_t at = separator.empty() ? std::wstring::npos : text.find(separator);
  std::wstring token;
  if (at == std::wstring::npos) {
    token.swap(text);
    text.clear();
  } else {
    token = text.substr(0, at);
    text.erase(0, at + separator.size());
  }
  return token;
}

bool TryParseInt(std::wstring_view text, long long& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  if (i == text.size()) return false;
  // Accumulate towards the negative side, which holds one more value than the positive one.
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long value = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c < L'0' || c > L'9') return false;
    const int digit = static_cast<int>(c - L'0');
    if (value < (kMin + digit) / 10) return false;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return false;
    value = -value;
  }
  out = value;
  return true;
}

int ToIntOr(std::wstring_view text, int fallback) {
  long long value = 0;
  if (!TryParseInt(text, value)) return fallback;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

std::wstring IntToText(long long value) {
  return std::to_wstring(value);
}

namespace {
bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

std::size_t AfterLastSeparator(std::wstring_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return i;
}
}  // namespace

std::wstring WithTrailingBackslash(std::wstring_view folder) {
  std::wstring result(folder);
  if (!result.empty() && result.back() != L'\\') result.push_back(L'\\');
  return result;
}

std::wstring FileNamePart(std::wstring_view path) {
  return std::wstring(path.substr(AfterLastSeparator(path)));
}

std::wstring FolderPart(std::wstring_view path) {
  return std::wstring(path.substr(0, AfterLastSeparator(path)));
}

std::wstring ExtensionPart(std::wstring_view path) {
  const std::wstring_view name = path.substr(AfterLastSeparator(path));
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring() : std::wstring(name.substr(dot));
}

}  // namespace vedaris
