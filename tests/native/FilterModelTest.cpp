#include "templates/FilterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vedaris {
namespace {

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

Rows PairRows(const FilterModel& model) {
  Rows rows;
  for (int row = 1; row < model.RowCount(); ++row)
    rows.emplace_back(model.Cell(row, FilterModel::kDescriptionColumn),
                      model.Cell(row, FilterModel::kMaskColumn));
  return rows;
}

TEST(FilterModelTest, ReadsTheFilterTextInPairs) {
  const struct {
    const wchar_t* filter;
    Rows rows;
    bool editing;
    const wchar_t* joined;  // GetFilter at once
  } cases[] = {
      {L"Все файлы (*.*)|*.*", {{L"Все файлы (*.*)", L"*.*"}}, true, L"Все файлы (*.*)|*.*"},
      {L"Text|*.txt|Все|*.*", {{L"Text", L"*.txt"}, {L"Все", L"*.*"}}, true, L"Text|*.txt|Все|*.*"},
      {L"Text|*.txt|Конфигурации",
       {{L"Text", L"*.txt"}, {L"Конфигурации", L""}},
       true,
       L"Text|*.txt"},
      {L"Один|x", {{L"Один", L"x"}}, true, L"Один|x"},
      {L"Базы|1cv7.md;*.dbf", {{L"Базы", L"1cv7.md;*.dbf"}}, true, L"Базы|1cv7.md;*.dbf"},
      {L"|*.txt|Все|*.*", {{L"", L"*.txt"}, {L"Все", L"*.*"}}, true, L"Все|*.*"},
      {L"Пусто|", {{L"Пусто", L""}}, true, L""},
      {L"", {{L"", L""}}, false, L""},
  };
  for (const auto& c : cases) {
    const FilterModel model(c.filter);
    EXPECT_EQ(PairRows(model), c.rows) << testing::PrintToString(c.filter);
    EXPECT_EQ(model.Editing(), c.editing) << testing::PrintToString(c.filter);
    EXPECT_EQ(model.GetFilter(), c.joined) << testing::PrintToString(c.filter);
  }
  const FilterModel titled(L"");
  EXPECT_EQ(titled.Cell(FilterModel::kTitleRow, 0), L"Описание");
  EXPECT_EQ(titled.Cell(FilterModel::kTitleRow, 1), L"Фильтр");
}

TEST(FilterModelTest, AddFillsAnEmptyTableFirstThenAppends) {
  FilterModel model(L"");
  EXPECT_EQ(model.Add(), 1);
  EXPECT_TRUE(model.Editing());
  EXPECT_EQ(PairRows(model), (Rows{{L"Все файлы (*.*)", L"*.*"}}));
  EXPECT_EQ(model.Add(), 2);
  EXPECT_EQ(PairRows(model), (Rows{{L"Все файлы (*.*)", L"*.*"}, {L"Все файлы (*.*)", L"*.*"}}));
  EXPECT_EQ(model.GetFilter(), L"Все файлы (*.*)|*.*|Все файлы (*.*)|*.*");
}

TEST(FilterModelTest, AddOverwritesTheLastRowWhileRowOnesDescriptionIsEmpty) {
  FilterModel model(L"Text|*.txt|Базы|*.md");
  model.SetCell(1, FilterModel::kDescriptionColumn, L"");
  EXPECT_EQ(model.Add(), 2);
  EXPECT_EQ(PairRows(model), (Rows{{L"", L"*.txt"}, {L"Все файлы (*.*)", L"*.*"}}));
}

TEST(FilterModelTest, DeleteMovesLaterRowsUpAndEmptiesTheLastPair) {
  FilterModel model(L"A|*.a|B|*.b|C|*.c");
  EXPECT_EQ(model.Delete(2), 2);
  EXPECT_EQ(PairRows(model), (Rows{{L"A", L"*.a"}, {L"C", L"*.c"}}));
  EXPECT_EQ(model.Delete(2), 1);  // the last row: the row above becomes current
  EXPECT_EQ(PairRows(model), (Rows{{L"A", L"*.a"}}));
  EXPECT_EQ(model.Delete(1), 1);
  EXPECT_EQ(PairRows(model), (Rows{{L"", L""}}));
  EXPECT_FALSE(model.Editing());
  EXPECT_EQ(model.GetFilter(), L"");

  // Without editing, and on the title row, delete does nothing.
  model.SetCell(1, 0, L"X");
  model.SetCell(1, 1, L"*.x");
  EXPECT_EQ(model.Delete(1), 1);
  EXPECT_EQ(PairRows(model), (Rows{{L"X", L"*.x"}}));
  FilterModel two(L"A|*.a|B|*.b");
  two.Delete(FilterModel::kTitleRow);
  two.Delete(5);
  EXPECT_EQ(PairRows(two), (Rows{{L"A", L"*.a"}, {L"B", L"*.b"}}));
}

TEST(FilterModelTest, TypedTextGoesIntoTheFilterAsItIs) {
  FilterModel model(L"Text|*.txt");
  model.SetCell(1, FilterModel::kMaskColumn, L"*.txt;*.log");
  EXPECT_EQ(model.GetFilter(), L"Text|*.txt;*.log");
  // "|" is not escaped: the joined text splits into other fields when the dialog reads it.
  model.SetCell(1, FilterModel::kDescriptionColumn, L"a|b");
  EXPECT_EQ(model.GetFilter(), L"a|b|*.txt;*.log");
  // "%" would end the template that carries the filter, so a cell never takes it.
  model.SetCell(1, FilterModel::kDescriptionColumn, L"100% текст");
  EXPECT_EQ(model.Cell(1, FilterModel::kDescriptionColumn), L"100 текст");
}

}  // namespace
}  // namespace vedaris
