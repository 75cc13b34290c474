#include "tools/onec/portable/OnecMenu.h"

namespace vedaris::onec {

std::vector<Menu> ConfiguratorMenus() {
  const MenuItem separator{};
  return {
      {L"&Файл",
       {{L"&Новый\tCtrl+N", 40000},
        {L"&Открыть...\tCtrl+O", 40001},
        {L"&Закрыть", 40002},
        {L"&Сохранить\tCtrl+S", kCmdSaveConfiguration},
        separator,
        {L"В&ыход", kCmdExit}}},
      {L"&Конфигурация",
       {{L"&Открыть конфигурацию", 40100},
        {L"&Закрыть конфигурацию", 40101},
        separator,
        {L"&Проверка конфигурации", 40103},
        {L"П&оиск ссылок на объект...", 40104},
        separator,
        {L"Загрузка изменений...", kCmdLoadChanges},
        {L"Объединение конфигураций...", kCmdMergeConfigurations}}},
      {L"&Отладка",
       {{L"&Запуск отладчика", 40200}, separator, {L"&Синтаксический контроль", 40202}}},
      {L"&Администрирование",
       {{L"&Пользователи", 40300},
        separator,
        {L"Сохранение данных...", kCmdSaveData},
        {L"&Восстановление данных...", 40303},
        {L"Выгрузка данных...", kCmdUnloadData},
        {L"&Загрузка данных...", 40305}}},
      {L"&Сервис", {{L"&Параметры...", 40400}}},
      {L"&Помощь", {{L"&О программе...", 40500}}},
  };
}

unsigned CommandAt(const std::vector<Menu>& menus, int menu, int item) {
  if (menu < 0 || item < 0 || static_cast<std::size_t>(menu) >= menus.size()) return 0;
  const auto& items = menus[static_cast<std::size_t>(menu)].items;
  if (static_cast<std::size_t>(item) >= items.size()) return 0;
  return items[static_cast<std::size_t>(item)].command;
}

std::wstring CommandText(const std::vector<Menu>& menus, unsigned command) {
  for (const Menu& menu : menus) {
    for (const MenuItem& item : menu.items) {
      if (command != 0 && item.command == command) return item.text;
    }
  }
  return {};
}

}  // namespace vedaris::onec
