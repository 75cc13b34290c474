#pragma once

#include <string>
#include <vector>

namespace vedaris::onec {

// Commands of the Configurator's main menu that do something; the other items carry commands of
// their own that are journalled and otherwise ignored.
enum ConfiguratorCommand : unsigned {
  kCmdSaveConfiguration = 40003,  // "Файл" / "Сохранить"
  kCmdLoadChanges = 40106,  // "Конфигурация" / "Загрузка изменений..."
  kCmdMergeConfigurations = 40107,  // "Конфигурация" / "Объединение конфигураций..."
  kCmdSaveData = 40302,  // "Администрирование" / "Сохранение данных..."
  kCmdUnloadData = 40304,  // "Администрирование" / "Выгрузка данных..."
  kCmdExit = 40005,        // "Файл" / "Выход"
};

// One item of a drop-down menu; a separator has an empty text and command 0.
struct MenuItem {
  std::wstring text;
  unsigned command = 0;
  bool IsSeparator() const { return text.empty(); }
};

struct Menu {
  std::wstring title;
  std::vector<MenuItem> items;
};

// The Configurator's main menu. Positions matter to the programs that drive it from outside: they
// count menus and items from 0, separators included.
std::vector<Menu> ConfiguratorMenus();

// The command of the item at (menu, item), 0 for a separator, an item without a command or a
// position that does not exist.
unsigned CommandAt(const std::vector<Menu>& menus, int menu, int item);

// The text of the item that carries the command, or empty text.
std::wstring CommandText(const std::vector<Menu>& menus, unsigned command);

}  // namespace vedaris::onec
