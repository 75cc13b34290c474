#pragma once

// The main window's command identifiers: the WM_COMMAND identifiers of its commands and menu
// items. One table, so the window, its menu and its accelerators agree, and so a test can post
// WM_COMMAND with one of them to the window (a foreign window's menu cannot be read under Wine).
//
// The command identifiers lie below ui::Form::kFirstControlId; 1 and 2 are the dialog keys.

#include <windows.h>

namespace vedaris {

enum MainCommand : WORD {
  kCmdActionNew = 101,          // "Новые настройки", Ctrl+N
  kCmdActionSave = 102,         // "Сохранить настройки", Ctrl+S
  kCmdActionLoad = 103,         // "Загрузить настройки", Ctrl+L
  kCmdActionSaveAs = 104,       // "Сохранить как...", Ctrl+Shift+S
  kCmdActionInsert = 105,       // "Добавить", Ins
  kCmdActionChange = 106,       // "Изменить", Ctrl+Enter
  kCmdActionDelete = 107,       // "Удалить", Del
  kCmdActionSelectAll = 108,    // "Выбрать все"
  kCmdActionDeselectAll = 109,  // "Отменить выделение"
  kCmdActionMirror = 110,       // "Инвертировать выделение"
  kCmdActionMoveUp = 111,       // "Сдвинуть вверх"
  kCmdActionMoveDown = 112,     // "Сдвинуть вниз"
  kCmdActionRun = 113,          // "Выполнить", Ctrl+F5
  kCmdActionRunSelected = 114,  // "Выполнить выбранные", F5
  kCmdActionRunAll = 115,       // "Выполнить все", Ctrl+Shift+F5
  kCmdRun1C = 116,          // "Список установленных конфигураций"
  kCmdActionGetInfo = 117,  // "Сведения о выбранной конфигурации"
  kCmdExit = 118,           // menu "&Выход", Ctrl+X (N10Click)
};

// The main window's title before the settings state sets it, and its window class.
inline constexpr const wchar_t* kMainWindowClass = L"Vedaris.Form";

}  // namespace vedaris
