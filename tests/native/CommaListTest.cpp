#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommaList.h"

namespace vedaris {
namespace {

using Items = std::vector<std::wstring>;

// Lists whose written form is fixed, and which read back as the same list.
TEST(CommaList, WritesAndReadsBack) {
  struct Case {
    Items items;
    std::wstring text;
  };
  const Case cases[] = {
      {{}, L""},
      {{L""}, L"\"\""},
      {{L"*.dbf"}, L"*.dbf"},
      {{L"*.dbf", L"*.cdx", L"1cv7.md"}, L"*.dbf,*.cdx,1cv7.md"},
      {{L"C:\\Базы\\Торговля\\", L"D:\\Архив\\"}, L"C:\\Базы\\Торговля\\,D:\\Архив\\"},
      {{L"C:\\Program Files\\База"}, L"\"C:\\Program Files\\База\""},
      {{L"a,b"}, L"\"a,b\""},
      {{L"say \"hi\""}, L"\"say \"\"hi\"\"\""},
      {{L"\"", L"x"}, L"\"\"\"\",x"},
      {{L"tab\there"}, L"\"tab\there\""},
      {{L"a", L""}, L"a,"},
      {{L"", L"a"}, L",a"},
      {{L"a", L"", L"b"}, L"a,,b"},
      {{L"", L""}, L","},
      {{L"", L"", L""}, L",,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteCommaList(c.items), c.text);
    EXPECT_EQ(ReadCommaList(c.text), c.items) << c.text;
  }
}

// Texts typed by hand or written by older versions: what the reader makes of them.
TEST(CommaList, ReadsLooseText) {
  struct Case {
    std::wstring text;
    Items items;
  };
  const Case cases[] = {
      {L"   ", {}},
      {L"  *.dbf", {L"*.dbf"}},
      {L"*.dbf, *.cdx", {L"*.dbf", L"*.cdx"}},  // blanks after a comma are skipped
      {L"*.dbf ,*.cdx", {L"*.dbf", L"*.cdx"}},  // and before it
      {L"a b", {L"a", L"b"}},                   // an unquoted item ends at a blank
      {L"a\tb", {L"a", L"b"}},                  // or at a control character
      {L"a, ", {L"a"}},                         // the comma is not the very last character
      {L"\"a b\"c", {L"a b", L"c"}},            // text right after a closing quote starts an item
      {L"\"open", {L"open"}},                   // an unclosed quote runs to the end
      {L"\"a\"\"", {L"a\""}},
      {L"x,\"\",y", {L"x", L"", L"y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadCommaList(c.text), c.items) << c.text;
}

TEST(CommaList, AnyListOfNonEmptyItemsSurvivesARoundTrip) {
  const std::wstring alphabet = L"a ,\"\t\x01Ё";
  // Every item of up to three characters over an alphabet of the awkward characters.
  Items items;
  for (wchar_t a : alphabet) {
    items.push_back(std::wstring(1, a));
    for (wchar_t b : alphabet) {
      items.push_back(std::wstring{a, b});
      for (wchar_t c : alphabet) items.push_back(std::wstring{a, b, c});
    }
  }
  for (const std::wstring& item : items) {
    const Items list = {item, L"x", item};
    EXPECT_EQ(ReadCommaList(WriteCommaList(list)), list) << WriteCommaList(list);
  }
}

}  // namespace
}  // namespace vedaris
