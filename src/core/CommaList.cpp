/*
 * Writes a list of texts as one comma-separated line and reads such a line back. The writer quotes
 * whatever would end an unquoted item in the reader, so both rest on IsBlankOrControl and must
 * change together.
 */
#include "core/CommaList.h"

namespace vedaris {
namespace {

bool IsBlankOrControl(wchar_t c) {
  return c <= L' ';
}

bool NeedsQuotes(std::wstring_view item) {
  for (wchar_t c : item) {
    if (IsBlankOrControl(c) || c == L',' || c == L'"') return true;
  }
  return false;
}

std::wstring Quoted(std::wstring_view item) {
  std::wstring quoted = L"\"";
  for (wchar_t c : item) {
    if (c == L'"') quoted.push_back(L'"');
    quoted.push_back(c);
  }
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace

std::wstring WriteCommaList(const std::vector<std::wstring>& items) {
  // Empty text reads back as no items, so a single empty item needs its own form.
  if (items.size() == 1 && items.front().empty()) return L"\"\"";
  std::wstring text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text.push_back(L',');
    text += NeedsQuotes(items[i]) ? Quoted(items[i]) : items[i];
  }
  return text;
}

std::vector<std::wstring> ReadCommaList(std::wstring_view text) {
  std::vector<std::wstring> items;
  const std::size_t n = text.size();
  std::size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlankOrControl(text[p])) ++p;
  };
  skipBlanks();
  // Each turn starts on a non-blank and takes an item, then an optional comma. Blanks alone also
  // separate: "a b" gives two items. In "a,,b" the second turn stops at once on the comma and
  // stores an empty item.
  while (p < n) {
    std::wstring item;
    if (text[p] == L'"') {
      // A quoted item runs to its closing quote; a doubled quote inside is one quote, and a
      // missing closing quote takes the rest of the text.
      ++p;
      while (p < n) {
        if (text[p] == L'"') {
          if (p + 1 < n && text[p + 1] == L'"') {
            item.push_back(L'"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item.push_back(text[p++]);
      }
    } else {
      const std::size_t start = p;
      while (p < n && !IsBlankOrControl(text[p]) && text[p] != L',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (p < n && text[p] == L',') {
      // The loop ends with the text, so the empty item after a final comma is added here: "a,"
      // gives "a" and "".
      if (p + 1 == n) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace vedaris
