/*
 * Checks how parameters kept as key=value lines are split, looked up and edited. Lookups take the
 * first line whose key matches in any letter case, and edits keep the order of the lines. The
 * lines can be read out and given to a new object, which then compares equal to the old one.
 */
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
  // The value keeps its leading blank and any further equals signs, so " /a=1 /b=2" passes whole.
  // A line without the sign is a key with an empty value.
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
  // An absent key gives an empty string, the same as a key with nothing after the sign; Has tells
  // the two apart.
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
  // AddLine does not merge keys: this line stays as a second match, and the Set below changes only
  // the first.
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

// The lines share one text: values replaced many times, growing and shrinking, and values taken
// from the parameters themselves must leave every other line as it was.
TEST(ActionParams, RepeatedSetsKeepTheOtherLines) {
  ActionParams params;
  params.Add(L"Первый", L"1");
  params.Add(L"Путь", L"");
  params.Add(L"Последний", L"z");
  for (int i = 0; i < 200; ++i) {
    // The lengths jump both ways: i = 8 gives 296 letters, i = 9 gives 33.
    params.Set(L"Путь", std::wstring(static_cast<std::size_t>(i * 37 % 300), L'п'));
  }
  params.Set(L"Путь", params.Line(0));       // a view of the parameters' own text
  // Here the value stands behind the line being replaced, and that line grows, so its source may
  // shift during the change.
  params.Set(L"Первый", params.Line(2));
  EXPECT_EQ(params.Lines(), (std::vector<std::wstring>{L"Первый=Последний=z",
                                                       L"Путь=Первый=1", L"Последний=z"}));
  EXPECT_EQ(params.Value(L"последний"), L"z");
  EXPECT_EQ(params, ActionParams(params.Lines()));
}

}  // namespace
}  // namespace vedaris
