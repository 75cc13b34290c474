#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bases/BaseGridModel.h"
#include "platform/MemoryRegistry.h"
#include "TestCollation.h"

namespace vedaris {
namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// Rows of 17 pixels from the grid's top, the title row first.
GridHit Hit(int, int y) {
  return GridHit{y / kBaseRowHeight, (y / kBaseRowHeight) * kBaseRowHeight};
}

class BaseGridModelTest : public testing::Test {
 protected:
  BaseGridModelTest()
      : list(registry, [](const std::wstring&) { return true; }, testing_order::RussianOrder) {}

  // Registers bases given as {path, title, configuration name}, loads them and fills the grid.
  void Load(std::initializer_list<std::array<std::wstring, 3>> bases) {
    for (const auto& b : bases) registry.PutString(kUser, kTitlesKey, b[0], b[1]);
    list.LoadBaseList();
    for (const auto& b : bases) list.Base(list.FindPath(b[0], -1)).CfgName = b[2];
    grid.FillGrid(list);
  }
  // Each row as its kind letter and first cell: "T:Наименование", "H:Торговля", "B:Магазин", "E:".
  std::vector<std::wstring> Shape() const {
    std::vector<std::wstring> shape;
    for (const GridRow& row : grid.Rows()) {
      const wchar_t* kind = row.kind == GridRow::Kind::Title     ? L"T:"
                            : row.kind == GridRow::Kind::Heading ? L"H:"
                            : row.kind == GridRow::Kind::Base    ? L"B:"
                                                                 : L"E:";
      shape.push_back(kind + row.cells[0]);
    }
    return shape;
  }
  int RowOf(const std::wstring& title) const {
    for (int row = 0; row < grid.RowCount(); ++row) {
      if (grid.IsBaseRow(row) && grid.Rows()[row].cells[0] == title) return row;
    }
    return -1;
  }
  RBase& BaseOf(const std::wstring& title) { return *grid.Rows()[RowOf(title)].base; }

  MemoryRegistry registry;
  BaseList list;
  BaseGridModel grid;
};

TEST_F(BaseGridModelTest, EmptyListShowsOneEmptyRowAndNoBaseCommands) {
  Load({});
  EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"T:Наименование", L"E:"}));
  EXPECT_EQ(grid.Current(), 1);
  EXPECT_FALSE(grid.Commands(0).baseCommands);
  EXPECT_FALSE(grid.Commands(0).checkBox1);
  const CellLook look = grid.Look(1, 0);
  EXPECT_EQ(look.fill, CellLook::Fill::Silver);
  EXPECT_TRUE(look.bold);
  const std::optional<ChoiceComplaint> complaint = CheckChoice(list, grid);
  ASSERT_TRUE(complaint);
  EXPECT_EQ(complaint->text, L"Выберите конфигурацию!");
  EXPECT_EQ(complaint->caption, L"Выбор конфигурации");
}

TEST_F(BaseGridModelTest, BasesStandUnderTheHeadingOfTheirConfiguration) {
  Load({{L"C:\\1\\", L"Юг", L"Торговля"},
        {L"C:\\2\\", L"Север", L"торговля"},
        {L"C:\\3\\", L"Пустая", L"Базовая"},
        {L"C:\\4\\", L"Яблоко", L""},
        {L"C:\\5\\", L"Арбуз", L""},
        {L"C:\\6\\", L"Склад", L"Склад"}});
  EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"T:Наименование", L"B:Арбуз", L"B:Яблоко",
                                                L"H:Базовая", L"B:Пустая", L"H:Склад", L"B:Склад",
                                                L"H:торговля", L"B:Север", L"B:Юг"}));
  const GridRow& south = grid.Rows()[RowOf(L"Юг")];
  EXPECT_EQ(south.cells[2], L"C:\\1\\");
  EXPECT_EQ(south.base, &list.Base(list.FindPath(L"C:\\1\\", -1)));
}

TEST_F(BaseGridModelTest, GroupsAndTheirBasesFollowTheOrderOfTheUsersLocale) {
  Load({{L"C:\\1\\", L"Яблоко", L"Ёжик"},
        {L"C:\\2\\", L"Ёлка", L"Ёжик"},
        {L"C:\\3\\", L"_Архив", L"Ёжик"},
        {L"C:\\4\\", L"Елка", L"Ёжик"},
        {L"C:\\5\\", L"Женя", L"Жуки"},
        {L"C:\\6\\", L"Север", L"Еда"},
        {L"C:\\7\\", L"Юг", L"_Служебная"},
        {L"C:\\8\\", L"Запад", L"Trade"},
        {L"C:\\9\\", L"Восток", L"ёжик"}});  // the same group as Ёжик
  EXPECT_EQ(Shape(),
            (std::vector<std::wstring>{L"T:Наименование", L"H:_Служебная", L"B:Юг", L"H:Trade",
                                       L"B:Запад", L"H:Еда", L"B:Север", L"H:Ёжик", L"B:_Архив",
                                       L"B:Восток", L"B:Елка", L"B:Ёлка", L"B:Яблоко", L"H:Жуки",
                                       L"B:Женя"}));
}

TEST_F(BaseGridModelTest, RebuildKeepsTheCurrentBase) {
  Load({{L"C:\\A\\", L"Альфа", L""}, {L"C:\\B\\", L"Бета", L""}, {L"C:\\C\\", L"Гамма", L""}});
  grid.SetCurrent(RowOf(L"Бета"));
  BaseOf(L"Бета").CfgName = L"Торговля";  // moves under a heading at the bottom
  grid.FillGrid(list);
  EXPECT_EQ(grid.Current(), RowOf(L"Бета"));
  EXPECT_EQ(grid.Current(), 4);

  // The current base removed by another program: row 1 after the refresh.
  registry.RemoveValue(kUser, kTitlesKey, L"C:\\B\\");
  list.RefreshBaseList();
  grid.FillGrid(list);
  EXPECT_EQ(grid.Current(), 1);

  // A base deleted from the list, then a new one added: row 1 again, never a stale entry.
  grid.SetCurrent(RowOf(L"Гамма"));
  class Yes : public BaseListAsker {
    bool AskYesNo(const std::wstring&, const std::wstring&) override { return true; }
    void ShowError(const std::wstring&, const std::wstring&) override {}
  } yes;
  ASSERT_TRUE(list.DeleteBase(list.FindPath(L"C:\\C\\", -1), yes));
  ASSERT_EQ(list.AddBase(L"Дельта", L"C:\\D\\"), SaveResult::Saved);
  grid.FillGrid(list);
  EXPECT_EQ(grid.Current(), 1);
}

TEST_F(BaseGridModelTest, CommandRuleFollowsTheCurrentRow) {
  Load({{L"C:\\A\\", L"Альфа", L"Торговля"}});
  const struct {
    int row;
    int combo;
    bool base;
    bool exclusive;
  } cases[] = {{1, 0, false, false}, {2, 0, true, true}, {2, 1, true, false}, {2, 2, true, false}};
  for (const auto& c : cases) {
    grid.SetCurrent(c.row);
    EXPECT_EQ(grid.Commands(c.combo).baseCommands, c.base) << c.row << c.combo;
    EXPECT_EQ(grid.Commands(c.combo).checkBox1, c.exclusive) << c.row << c.combo;
  }
  grid.SetCurrent(1);
  EXPECT_TRUE(CheckChoice(list, grid));  // a heading is no choice
}

TEST_F(BaseGridModelTest, ColoursCompareWithTheUpdateConfiguration) {
  Load({{L"C:\\1\\", L"Старая", L"Торговля"},
        {L"C:\\2\\", L"Та же", L"Торговля"},
        {L"C:\\3\\", L"Новая", L"Торговля"},
        {L"C:\\4\\", L"Другая", L"Склад"},
        {L"C:\\5\\", L"Регистр", L"торговля"}});
  BaseOf(L"Старая").ReleaseNo = 411;
  BaseOf(L"Та же").ReleaseNo = 412;
  BaseOf(L"Новая").ReleaseNo = 500;
  BaseOf(L"Регистр").ReleaseNo = 412;
  const struct {
    std::wstring title;
    CellColour withUpdate;
  } cases[] = {{L"Старая", kCellRed},
               {L"Та же", kCellBlack},
               {L"Новая", kCellGreen},
               {L"Другая", kCellGray},
               {L"Регистр", kCellGray}};
  grid.SetCurrent(RowOf(L"Другая"));
  for (const auto& c : cases) {
    grid.UpdateCfgName = L"Торговля";
    grid.UpdateReleaseNo = 412;
    for (int column = 0; column < kBaseColumnCount; ++column)
      EXPECT_EQ(grid.Look(RowOf(c.title), column).textColor, c.withUpdate) << c.title.size();
    grid.UpdateCfgName.clear();
    grid.UpdateReleaseNo = 0;
    EXPECT_EQ(grid.Look(RowOf(c.title), 0).textColor, kCellBlack);
  }
  // Headings stay bold on silver, also when current.
  grid.SetCurrent(RowOf(L"Другая") - 1);
  EXPECT_EQ(grid.Look(grid.Current(), 0).fill, CellLook::Fill::Silver);
}

TEST_F(BaseGridModelTest, CellLooks) {
  Load({{L"C:\\A\\", L"Альфа", L""}, {L"C:\\B\\", L"Бета", L""}});
  BaseOf(L"Бета").HasMd = false;
  BaseOf(L"Бета").Marked = true;
  grid.SetCurrent(RowOf(L"Альфа"));
  const CellLook title = grid.Look(0, 1);
  EXPECT_EQ(title.fill, CellLook::Fill::ButtonFace);
  EXPECT_TRUE(title.bold);
  EXPECT_LT(title.textX, 0);  // centred
  EXPECT_EQ(title.text, L"Релиз");

  const CellLook current = grid.Look(RowOf(L"Альфа"), 0);
  EXPECT_EQ(current.fill, CellLook::Fill::Highlight);
  EXPECT_EQ(current.textX, 15);
  EXPECT_EQ(current.markImage, -1);
  EXPECT_FALSE(current.noFile);
  const CellLook other = grid.Look(RowOf(L"Бета"), 0);
  EXPECT_EQ(other.fill, CellLook::Fill::Window);
  EXPECT_FALSE(other.bold);
  EXPECT_TRUE(other.noFile);
  EXPECT_FALSE(grid.Look(RowOf(L"Бета"), 2).noFile);
  EXPECT_EQ(grid.Look(RowOf(L"Бета"), 2).textX, 2);
  EXPECT_EQ(grid.Look(RowOf(L"Бета"), 2).text, L"C:\\B\\");

  grid.MultiChoice = true;
  EXPECT_EQ(grid.Look(RowOf(L"Альфа"), 0).markImage, kEmptyMarkImage);
  EXPECT_EQ(grid.Look(RowOf(L"Бета"), 0).markImage, kTickedMarkImage);
  EXPECT_EQ(grid.Look(RowOf(L"Бета"), 1).markImage, -1);
}

TEST_F(BaseGridModelTest, ClickTogglesOnlyInsideTheMarkBoxOncePerPress) {
  Load({{L"C:\\A\\", L"Альфа", L""}});
  const int top = RowOf(L"Альфа") * kBaseRowHeight;
  const struct {
    bool multi;
    int x;
    int y;
    bool toggles;
  } cases[] = {
      {true, 5, top + 5, true},   {true, 20, top + 5, false}, {true, 2, top + 5, false},
      {true, 13, top + 5, false}, {true, 12, top + 3, true},  {true, 5, top + 2, false},
      {true, 5, top + 13, false}, {false, 5, top + 5, false}, {true, 5, 5, false},  // title row
  };
  for (const auto& c : cases) {
    RBase& base = BaseOf(L"Альфа");
    base.Marked = false;
    grid.MultiChoice = c.multi;
    grid.MouseDown(c.x, c.y);
    EXPECT_EQ(grid.Click(Hit), c.toggles) << c.x << "," << c.y;
    EXPECT_EQ(base.Marked, c.toggles) << c.x << "," << c.y;
    // The click that a following keyboard move reports toggles nothing.
    EXPECT_FALSE(grid.Click(Hit));
    EXPECT_EQ(base.Marked, c.toggles);
  }
}

TEST_F(BaseGridModelTest, DoubleClickTogglesOrChooses) {
  Load({{L"C:\\A\\", L"Альфа", L"Торговля"}});
  const int top = RowOf(L"Альфа") * kBaseRowHeight;
  RBase& base = BaseOf(L"Альфа");
  grid.MultiChoice = true;

  // On the title: the click does nothing, the double click toggles once.
  grid.MouseDown(40, top + 5);
  grid.Click(Hit);
  EXPECT_EQ(grid.DoubleClick(Hit), BaseGridModel::DoubleClickAction::Toggled);
  EXPECT_TRUE(base.Marked);

  // On the mark box: the click toggles, the double click toggles back.
  base.Marked = false;
  grid.MouseDown(5, top + 5);
  grid.Click(Hit);
  EXPECT_EQ(grid.DoubleClick(Hit), BaseGridModel::DoubleClickAction::Toggled);
  EXPECT_FALSE(base.Marked);

  grid.MultiChoice = false;
  grid.MouseDown(40, top + 5);
  EXPECT_EQ(grid.DoubleClick(Hit), BaseGridModel::DoubleClickAction::Choose);
  grid.MouseDown(40, top - 5);  // the heading
  EXPECT_EQ(grid.DoubleClick(Hit), BaseGridModel::DoubleClickAction::None);
}

TEST_F(BaseGridModelTest, MarksAndTheChoiceOfSeveralBases) {
  Load({{L"C:\\A\\", L"Альфа", L""}, {L"C:\\B\\", L"Бета", L""}});
  grid.MultiChoice = true;
  const std::optional<ChoiceComplaint> none = CheckChoice(list, grid);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text, L"Выберите одну или несколько конфигураций!");
  EXPECT_EQ(none->caption, L"Выбор конфигураций");

  BaseOf(L"Альфа").Marked = true;
  EXPECT_FALSE(CheckChoice(list, grid));
  ApplyMarks(list, MarkChange::Invert);
  EXPECT_FALSE(BaseOf(L"Альфа").Marked);
  EXPECT_TRUE(BaseOf(L"Бета").Marked);
  ApplyMarks(list, MarkChange::Set);
  EXPECT_TRUE(BaseOf(L"Альфа").Marked && BaseOf(L"Бета").Marked);
  ApplyMarks(list, MarkChange::Clear);
  EXPECT_FALSE(BaseOf(L"Альфа").Marked || BaseOf(L"Бета").Marked);
  EXPECT_TRUE(CheckChoice(list, grid));
}

TEST(BaseGridModeSettings, ThreeModes) {
  const ModeSettings browse = SettingsOf(SelectMode::Browse, L"Не для обзора");
  EXPECT_EQ(browse.caption, L"Список установленных конфигураций");
  EXPECT_FALSE(browse.multiChoice || browse.button1Visible || browse.markButtonsEnabled);
  EXPECT_EQ(browse.button2Caption, L"Закрыть");

  EXPECT_EQ(SettingsOf(SelectMode::OneBase, L"").caption, L"Выбор базы");
  EXPECT_EQ(SettingsOf(SelectMode::OneBase, L"База для обмена").caption, L"База для обмена");
  const ModeSettings one = SettingsOf(SelectMode::OneBase, L"");
  EXPECT_TRUE(one.button1Visible);
  EXPECT_FALSE(one.multiChoice || one.markButtonsEnabled);
  EXPECT_EQ(one.button2Caption, L"Отмена");

  const ModeSettings several = SettingsOf(SelectMode::SeveralBases, L"");
  EXPECT_EQ(several.caption, L"Выбор нескольких баз");
  EXPECT_TRUE(several.multiChoice && several.button1Visible && several.markButtonsEnabled);
  EXPECT_EQ(several.button2Caption, L"Отмена");
}

}  // namespace
}  // namespace vedaris

#include "bases/StartOneC.h"

namespace vedaris {
namespace {

TEST(StartOneC, Parameters) {
  const struct {
    int mode;
    bool exclusive;
    std::wstring parameters;
  } cases[] = {
      {0, true, L" ENTERPRISE /M /D\"D:\\Bases\\Shop\\\""},
      {0, false, L" ENTERPRISE /D\"D:\\Bases\\Shop\\\""},
      {1, true, L" CONFIG /D\"D:\\Bases\\Shop\\\""},
      {2, false, L" MONITOR /D\"D:\\Bases\\Shop\\\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OneCStartParameters(c.mode, c.exclusive, L"D:\\Bases\\Shop\\"), c.parameters);
}

TEST(StartOneC, ExclusiveBoxShowsHowTheModeStarts) {
  // The Configurator always starts exclusively and the monitor never, whatever the box showed;
  // user mode keeps the user's choice, and only there can the box be changed.
  const struct {
    int mode;
    bool before;
    bool after;
    bool choosable;
  } cases[] = {
      {kUserModeItem, false, false, true},     {kUserModeItem, true, true, true},
      {kConfiguratorItem, false, true, false}, {kConfiguratorItem, true, true, false},
      {kMonitorItem, true, false, false},      {kMonitorItem, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExclusiveForMode(c.mode, c.before), c.after) << c.mode << c.before;
    EXPECT_EQ(ExclusiveChoosable(c.mode), c.choosable) << c.mode;
  }
}

TEST(StartOneC, ABasePathWithADoubleQuoteIsNotPassed) {
  EXPECT_TRUE(CanQuoteBasePath(L"D:\\Bases\\Shop 1\\"));
  EXPECT_FALSE(CanQuoteBasePath(L"D:\\Bases\\\" /M /D\"C:\\Other\\"));
  const std::wstring message = UnquotableBasePathMessage(L"D:\\A\"B\\");
  EXPECT_NE(message.find(L"D:\\A\"B\\"), std::wstring::npos) << "the message names the path";
}

}  // namespace
}  // namespace vedaris
