#pragma once

// A small window program inside the test executable, for the driver's own tests: started as
// "e2e_tests.exe --driver-host <title> [<child title>]" it shows a window with a few standard
// controls and runs its message loop instead of the tests. With a child title it first starts a
// second host of that title (a grandchild of the test, for the job's clean-up).
//
// Its controls and what they do:
//   Edit  kHostEdit        "исходный текст"
//   Button kHostPress      "&Нажать": kHostStatus shows "Нажатий: N", the status bar's second
//                          panel the text of kHostEdit
//   Button kHostAsk        "Вопрос": message box "Продолжить работу?" captioned "Вопрос хоста"
//                          (Yes/No); kHostStatus shows "Ответ: да" or "Ответ: нет"
//   Button kHostCheck      "Флажок", an automatic check box
//   Button kHostDisabled   "Недоступна", disabled; would show "Нажата недоступная"
//   Static kHostStatus     "Нажатий: 0" at first
//   a child panel holding ListBox kHostList ("первый", "второй", "третий"); a change of the
//                          selection shows "Выбран: N" in kHostStatus
//   SysTreeView32 kHostTree: "Первое действие" (image 16, data 1, expanded) > "Шаг" (24, 0) >
//                          "Подшаг" (25, 1); "Второе действие" (5, 0)
//   msctls_statusbar32 kHostStatusBar: panels "Готово", "" and an owner-drawn one
//   accelerators: Ctrl+S shows "Ctrl+S", Del shows "Del"; WM_COMMAND kHostCommand "Команда"
// Closing the window ends the process with kHostExitCode.

namespace vedaris::e2e {

inline constexpr int kHostEdit = 101;
inline constexpr int kHostPress = 102;
inline constexpr int kHostStatus = 103;
inline constexpr int kHostAsk = 104;
inline constexpr int kHostCheck = 105;
inline constexpr int kHostDisabled = 106;
inline constexpr int kHostPanel = 110;
inline constexpr int kHostList = 111;
inline constexpr int kHostTree = 112;
inline constexpr int kHostStatusBar = 113;
inline constexpr int kHostSave = 201;
inline constexpr int kHostDelete = 202;
inline constexpr int kHostCommand = 203;
inline constexpr int kHostExitCode = 7;

}  // namespace vedaris::e2e
