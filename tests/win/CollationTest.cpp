// The system's order of titles under the user's locale, as the suite runs it: a Russian user
// (LANG=ru_RU.UTF-8 under Wine).

#include "platform/win/Collation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "bases/BaseList.h"
#include "platform/MemoryRegistry.h"

namespace vedaris {
namespace {

int Sign(int value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(Collation, ComparesUnderTheUsersLocaleIgnoringCase) {
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  ASSERT_GT(GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH), 0);
  EXPECT_STREQ(locale, L"ru-RU");

  const struct {
    std::wstring a, b;
    int order;
  } cases[] = {
      {L"_Архив", L"1С", -1},       // punctuation before digits
      {L"_Архив", L"Apple", -1},    //   and before letters
      {L"1С", L"Apple", -1},        // digits before letters
      {L"zebra", L"Архив", -1},     // Latin before Cyrillic
      {L"Ёлка", L"Женя", -1},       // Ё among the Е, before Ж
      {L"Яблоко", L"Ёлка", 1},      //   not after Я
      {L"Елка", L"Ёлка", -1},       // Е and Ё side by side
      {L"Ёлка", L"Ель", -1},        //   with nothing between them
      {L"архив", L"АРХИВ", 0},      // letter case ignored
      {L"ёЛКА", L"Ёлка", 0},
      {L"apple", L"BANANA", -1},
      {L"", L"А", -1},              // the empty name first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareUserLocale(c.a, c.b)), c.order) << c.a.c_str() << " / " << c.b.c_str();
    EXPECT_EQ(Sign(CompareUserLocale(c.b, c.a)), -c.order) << c.b.c_str() << " / " << c.a.c_str();
  }
}

TEST(Collation, BaseListSortsItsTitlesByIt) {
  MemoryRegistry registry;
  const wchar_t* titles[] = {L"Яблоко", L"Ёлка", L"женя", L"Елка", L"_Архив", L"banana", L"Apple"};
  int n = 0;
  for (const wchar_t* title : titles) {
    registry.PutString(RegistryRoot::CurrentUser, kTitlesKey,
                       L"C:\\" + std::to_wstring(++n) + L"\\", title);
  }
  BaseList list(registry, [](const std::wstring&) { return false; }, CompareUserLocale);
  list.LoadBaseList();
  std::vector<std::wstring> sorted;
  for (int i = 0; i < list.Count(); ++i) sorted.push_back(list.Title(i));
  EXPECT_EQ(sorted, (std::vector<std::wstring>{L"_Архив", L"Apple", L"banana", L"Елка", L"Ёлка",
                                               L"женя", L"Яблоко"}));
}

}  // namespace
}  // namespace vedaris
