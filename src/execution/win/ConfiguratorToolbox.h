#pragma once

// Driving the Configurator of 1C:Enterprise from outside through its windows, as a user would:
// finding its windows by title, choosing main-menu commands, filling its controls and pressing its
// buttons. Commands to controls travel as WM_COMMAND to the dialog that owns them, as a click
// would. Controls are direct children of the dialog, found by class ("BUTTON", "EDIT",
// "LISTBOX", "COMBOBOX", "STATIC") and, where a step names one, by text. Texts are read at most
// 127 characters long.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "execution/RunLog.h"

namespace vedaris {

inline constexpr int kYesButtonId = 6;
inline constexpr int kOkButtonId = 1;
// Asked of a window whose main menu cannot be read from this process (Wine keeps menus per
// process): wParam menu position, lParam item position; the answer is the command, 0 for none.
inline constexpr const wchar_t* kMenuCommandAtMessage = L"Vedaris.MenuCommandAt";

// The Configurator's main window has it in its title; its messages and questions are titled so.
inline constexpr const wchar_t* kConfiguratorTitle = L"Конфигуратор";

inline constexpr const wchar_t* kWaitingStatus = L"Ожидание...";
inline constexpr const wchar_t* kConfiguratorLostFailure = L"Конфигуратор не найден";
inline constexpr const wchar_t* kWaitTimedOutFailure = L"Истекло время ожидания";
inline constexpr const wchar_t* kNotClosingFailure = L"Конфигуратор не завершает работу";

// How long a message sent to a Configurator window may wait for its answer. A Configurator that
// hangs would hang the run with it; a message that got no answer in time is not done.
inline constexpr DWORD kAnswerMs = 10000;

// How long the steps give the Configurator. The program keeps these values; tests shorten them
// (for the program itself through the test hook in RunAction.cpp).
struct ConfiguratorTimeouts {
  // The question after a changed configuration was read: a large one is read for minutes.
  int loadQuestionSeconds = 600;
  // The merge window after the OK of the merge's parameters.
  int mergeWindowSeconds = 60;
  // The end of its process after the close, before the run says that it does not close.
  int closeSeconds = 30;
  DWORD answerMs = kAnswerMs;
};

// The first top-level window, hidden ones included, from the top of the window order down, whose
// title contains `text` (letter case significant), other than `skip`.
HWND FindTopWindowContaining(const std::wstring& text, HWND skip = nullptr);
// The top-level window titled exactly so, by the system's own lookup, other than `skip`.
HWND FindWindowTitled(const std::wstring& title, HWND skip = nullptr);

// Posts the command of the item at `item` of the drop-down menu at `menu` of the window's main
// menu (both from 0, separators counted). False for no window, no such item or a command 0.
bool PostMenuCommand(HWND window, int menu, int item);

// Each waits its fixed pause (100 ms, 100 ms, 500 ms) first, serving the window messages of the
// run meanwhile, then fills the first direct child of its class whose text is empty. False for no
// dialog, no such child, or a message to the dialog that got no answer within `answerMs` (the
// search for the child stops at the first control that does not answer; a fill that was not
// answered is not done).
// SetEditText also sends the dialog the edit box's command 000F0001 (OK in the low word), which
// accepts a file dialog.
bool SetEditText(RunLog& log, HWND dialog, const std::wstring& text, DWORD answerMs = kAnswerMs);
// Empties the list box and appends every non-empty item of `listText` cut at the commas (blanks
// and double quotes belong to the items).
bool FillListBox(RunLog& log, HWND dialog, const std::wstring& listText,
                 DWORD answerMs = kAnswerMs);
// As above with the items given one by one: each non-empty item is appended exactly as it is,
// commas included.
bool FillListBox(RunLog& log, HWND dialog, const std::vector<std::wstring>& items,
                 DWORD answerMs = kAnswerMs);
bool SetComboText(RunLog& log, HWND dialog, const std::wstring& text, DWORD answerMs = kAnswerMs);

// Posts a click of the first direct child whose text equals `caption` (with its & mark, letter
// case ignored). False for no dialog, no such child or a child without identifier.
bool PressButton(HWND dialog, const std::wstring& caption);
// As PressButton for FindNthChild(dialog, "BUTTON", n).
bool PressNthButton(HWND dialog, int n);
// The (n+1)-th direct child of the class, or none.
HWND FindNthChild(HWND dialog, const std::wstring& windowClass, int n);
// Its text, or "" when there is no such child.
std::wstring GetNthChildText(HWND dialog, const std::wstring& windowClass, int n);
// Posts the window the command of its Yes button (6); the outcome is not examined.
void PressYesButton(HWND window);
// Ticks or clears the first direct "BUTTON" child with that caption; nothing when there is none.
// False only when a message to the dialog got no answer within `answerMs`: the button may be left
// as it was (ButtonCheckFailure says so).
bool SetButtonCheck(HWND dialog, const std::wstring& caption, bool tick,
                    DWORD answerMs = kAnswerMs);
std::wstring ButtonCheckFailure(const std::wstring& caption);

// The waits for a Configurator window. A time-out of 0 means none; with one the status bar says
// "Ожидание..." and the progress display grows towards it. Every pass serves window messages and
// sleeps on the watched process and the message queue until a window event or the next look
// (WindowWatch), so the execution window answers at once and a window is seen as it comes. They
// give none after an abort (no line), after "Конфигуратор не найден" when the process has ended or
// is none, and after "Истекло время ожидания"; both failures are fatal.
HWND WaitForWindowContaining(RunLog& log, const std::wstring& text, int timeoutSeconds,
                             HANDLE process);
HWND WaitForWindowTitled(RunLog& log, const std::wstring& title, int timeoutSeconds, HANDLE process,
                         HWND skip = nullptr);

// Looks until `find` gives a window, with the pause point, the window messages and a sleep on the
// Configurator's process and the message queue each pass (WaitWhile); a window seen still hidden
// is given until it is shown (WaitUntilShown). None after an abort (no line), or after
// "Конфигуратор не найден" (fatal) when the process ends first.
HWND LookUntil(RunLog& log, HANDLE process, const std::function<HWND()>& find);

// Chooses the main-menu command at `menu`, `item` (PostMenuCommand) that the menu shows as
// `command`, and waits with no time-out for the dialog titled `dialogTitle` that it opens. None
// after the fatal failure "Ошибка выбора команды "<command>"", after an abort, or after the
// wait's own failure line.
HWND OpenMenuDialog(RunLog& log, HWND mainWindow, HANDLE process, int menu, int item,
                    const std::wstring& command, const std::wstring& dialogTitle);

// What CloseConfigurator does once its time-out has passed.
enum class CloseWait {
  ForPerson,  // waits on: a person answers the Configurator, or aborts the run
  Limited,    // gives false: nobody is there to answer, the caller decides
};

// Asks the Configurator to close (WM_CLOSE to its main window) and waits for its process to end,
// with the pause point and the window messages. The close is sent without waiting for its answer
// (SendNotifyMessageW): the Configurator may ask a question of its own inside it, or hold it while
// one of its dialogs is open, and the run's windows must keep answering meanwhile. When the
// process still runs `timeouts.closeSeconds` later, the line "Конфигуратор не завершает работу"
// (level 2, not fatal) says so; with CloseWait::ForPerson the wait goes on with "Ожидание..." in
// the status bar. True once the process has ended, false after an abort (the Configurator stays
// as it is) or, with CloseWait::Limited, when it still runs after the line.
bool CloseConfigurator(RunLog& log, HWND mainWindow, HANDLE process,
                       const ConfiguratorTimeouts& timeouts, CloseWait wait = CloseWait::ForPerson);

// The close of a run without a person after a fatal failure in the save or unload of the data
// (the run is aborted, so no pause point stops it): the close command, then for up to
// `timeouts.closeSeconds` every question of that Configurator (a window titled "Конфигуратор"
// with "&Нет") answered "&Нет", then the process ended (TerminateConfigurator). A line for each.
// True once the process is gone.
bool ForceCloseConfigurator(RunLog& log, HWND mainWindow, HANDLE process,
                            const ConfiguratorTimeouts& timeouts);
// Ends the Configurator's process, with the line that it did not end within `seconds` (or the
// failure line, not fatal, when it cannot be ended). True once it is gone.
bool TerminateConfigurator(RunLog& log, HANDLE process, int seconds);

// The first line of a Configurator message box: its second static text up to the line feed.
std::wstring MessageFirstLine(HWND message);

// Reports the fatal failure of a step (a line of level 2) and gives false, for
// `return FailStep(log, text);`.
bool FailStep(RunLog& log, const std::wstring& text);

}  // namespace vedaris
