#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ActionParams.h"

namespace vedaris {
namespace {

TEST(ActionParams, SplitsALineAtTheFirstEqualsSign) {
  struct Case {
    std::wstring line, key, value;
  };
  const Case cases[] = {
      {L"ТипДействия=0", L"ТипДействия", L"0"},
      {L"Параметры= /a=1 /b=2", L"Параметры", L" /a=1 /b=2"},
      {L"Пароль=", L"Пароль", L""},
      {L"=value", L"", L"value"},
      {L"no equals", L"no equals", L""},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionParams::KeyOf(c.line), c.key) << c.line;
    EXPECT_EQ(ActionParams::ValueOf(c.line), c.value) << c.line;
  }
}

TEST(ActionParams, LooksUpTheFirstLineWithLetterCaseIgnored) {
  const ActionParams params({L"ТипДействия=1", L"ОткудаКопировать=C:\\Из\\", L"Файлы=*.dbf",
                             L"файлы=second", L"Режим=x", L"Пусто="});
  EXPECT_EQ(params.Value(L"ОТКУДАКОПИРОВАТЬ"), L"C:\\Из\\");
  EXPECT_EQ(params.Value(L"ФАЙЛЫ"), L"*.dbf");
  EXPECT_EQ(params.Value(L"КудаКопировать"), L"");
  EXPECT_TRUE(params.Has(L"пусто"));
  EXPECT_FALSE(params.Has(L"КудаКопировать"));
  EXPECT_FALSE(params.Has(L"Файл"));  // a prefix of a key is not the key

  EXPECT_EQ(params.IntValue(L"типдействия", -1), 1);
  EXPECT_EQ(params.IntValue(L"Режим", 7), 7);       // not a number
  EXPECT_EQ(params.IntValue(L"Пусто", 7), 7);       // empty
  EXPECT_EQ(params.IntValue(L"Монопольно", 7), 7);  // absent
}

TEST(ActionParams, SetReplacesTheFirstMatchInPlaceOrAppends) {
  ActionParams params;
  EXPECT_TRUE(params.Empty());
  params.Add(L"ТипДействия", L"2");
  params.Add(L"ПутьДоПриложения", L"a.exe");
  params.AddLine(L"путьдоприложения=b.exe");
  params.Set(L"ПутьДоПриложения", L"c.exe");
  params.Set(L"ОжидатьОкончания", L"1");
  EXPECT_EQ(params.Lines(),
            (std::vector<std::wstring>{L"ТипДействия=2", L"ПутьДоПриложения=c.exe",
                                       L"путьдоприложения=b.exe", L"ОжидатьОкончания=1"}));
  EXPECT_EQ(params.Count(), 4u);
  EXPECT_EQ(params, ActionParams(params.Lines()));
  params.Clear();
  EXPECT_TRUE(params.Empty());
}

}  // namespace
}  // namespace vedaris
