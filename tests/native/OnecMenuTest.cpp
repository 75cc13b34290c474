#include <gtest/gtest.h>

#include <algorithm>

#include "tools/onec/portable/OnecMenu.h"

namespace vedaris::onec {
namespace {

// The positions that programs driving the Configurator rely on, counted with separators.
TEST(OnecMenu, CommandsStandWhereTheyAreLookedFor) {
  const std::vector<Menu> menus = ConfiguratorMenus();
  const struct {
    int menu;
    int item;
    unsigned command;
    const wchar_t* text;
  } cases[] = {
      {0, 3, kCmdSaveConfiguration, nullptr},
      {1, 6, kCmdLoadChanges, L"Загрузка изменений..."},
      {1, 7, kCmdMergeConfigurations, L"Объединение конфигураций..."},
      {3, 2, kCmdSaveData, L"Сохранение данных..."},
      {3, 4, kCmdUnloadData, L"Выгрузка данных..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.menu << "," << c.item);
    EXPECT_EQ(CommandAt(menus, c.menu, c.item), c.command);
    if (c.text) {
      EXPECT_EQ(CommandText(menus, c.command), c.text);
    }
  }
}

TEST(OnecMenu, NoCommandWhereThereIsNoItem) {
  const std::vector<Menu> menus = ConfiguratorMenus();
  const std::pair<int, int> nowhere[] = {{3, 1},  {0, 4},  {1, 8}, {99, 0},
                                         {0, 99}, {-1, 0}, {0, -1}};
  for (const auto& [menu, item] : nowhere) EXPECT_EQ(CommandAt(menus, menu, item), 0u);
  EXPECT_EQ(CommandText(menus, 0), L"");
}

TEST(OnecMenu, EveryItemHasItsOwnCommand) {
  std::vector<unsigned> seen;
  for (const Menu& menu : ConfiguratorMenus()) {
    for (const MenuItem& item : menu.items) {
      if (item.IsSeparator()) continue;
      EXPECT_NE(item.command, 0u) << "item without command";
      EXPECT_EQ(std::count(seen.begin(), seen.end(), item.command), 0) << item.command;
      seen.push_back(item.command);
    }
  }
}

}  // namespace
}  // namespace vedaris::onec
