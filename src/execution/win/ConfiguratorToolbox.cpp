#include "execution/win/ConfiguratorToolbox.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/Text.h"
#include "execution/Unattended.h"
#include "execution/win/MessagePump.h"

namespace vedaris {

namespace {

constexpr int kTextBuffer = 128;  // titles and control texts are read this long, with the end mark

// Sends and waits at most `answerMs` for the answer. False when none came (SMTO_ABORTIFHUNG gives
// up at once on a window whose thread is known to hang): such a message is not done.
bool SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD answerMs,
            LRESULT* answer = nullptr) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, answerMs, &result))
    return false;
  if (answer) *answer = static_cast<LRESULT>(result);
  return true;
}

// A control's text through WM_GETTEXT, which reaches the controls of another process too (their
// text lives in that process; GetWindowText would give only the window's caption). None when the
// control did not answer.
std::optional<std::wstring> ControlText(HWND control, DWORD answerMs) {
  wchar_t buffer[kTextBuffer] = {};
  LRESULT length = 0;
  if (!SendTo(control, WM_GETTEXT, kTextBuffer, reinterpret_cast<LPARAM>(buffer), answerMs,
              &length))
    return std::nullopt;
  return std::wstring(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

// A search among a dialog's direct children: the child found, or none; `answered` is false when a
// control did not give its text, which ends the search (the dialog hangs, so every further
// control would cost the whole answer time too).
struct ChildSearch {
  HWND child = nullptr;
  bool answered = true;
};

// The first direct child of the class (any class for nullptr) whose text `accept` takes.
ChildSearch FindChild(HWND dialog, const wchar_t* windowClass, DWORD answerMs,
                      const std::function<bool(const std::wstring&)>& accept) {
  for (HWND child = FindWindowExW(dialog, nullptr, windowClass, nullptr); child;
       child = FindWindowExW(dialog, child, windowClass, nullptr)) {
    const std::optional<std::wstring> text = ControlText(child, answerMs);
    if (!text) return {nullptr, false};
    if (accept(*text)) return {child, true};
  }
  return {};
}

HWND FindEmptyChild(HWND dialog, const wchar_t* windowClass, DWORD answerMs) {
  return FindChild(dialog, windowClass, answerMs,
                   [](const std::wstring& text) { return text.empty(); })
      .child;
}

ChildSearch FindChildWithText(HWND dialog, const wchar_t* windowClass, const std::wstring& text,
                              DWORD answerMs = kAnswerMs) {
  return FindChild(dialog, windowClass, answerMs,
                   [&](const std::wstring& childText) { return EqualsNoCase(childText, text); });
}

// The click is posted because a send would not return until the dialog had handled it, which may
// include a modal message box. True means that the button has an identifier and the post was
// tried, not that the click took effect.
bool PostClick(HWND dialog, HWND button) {
  const int id = GetDlgCtrlID(button);
  if (id == 0) return false;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

struct ContainingSearch {
  const std::wstring* text;
  HWND skip;
  HWND found;
};

// TRUE lets EnumWindows go on to the next window and FALSE stops it, so the first match is the one
// kept.
BOOL CALLBACK FindContaining(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ContainingSearch*>(data);
  if (window == search->skip) return TRUE;
  wchar_t title[kTextBuffer] = {};
  const int length = GetWindowTextW(window, title, kTextBuffer);
  if (length > 0 && std::wstring_view(title, length).find(*search->text) != std::wstring::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(RunLog& log, const std::function<HWND()>& find, int timeoutSeconds,
                   HANDLE process) {
  auto finish = [&](HWND window) {
    log.SetStatusText(L"");
    log.RedrawStatus();
    return window;
  };
  WindowWatch watch;  // before the first look: a window that comes right after it wakes the wait
  // A window already there ends the wait at once, before the process is examined, so a null
  // process is a failure only when this look finds nothing.
  HWND window = find();
  log.ResetWaitElapsed();
  if (timeoutSeconds > 0) log.SetStatusText(kWaitingStatus);
  while (!window) {
    if (timeoutSeconds > 0) {
      log.SetProgress(static_cast<int>(log.WaitElapsed()), timeoutSeconds);
    }
    log.PausePoint();
    log.ProcessMessages();
    // Tested before the process and the time-out, so an aborted run gets no failure line.
    if (log.Aborted()) return finish(nullptr);  // "Ожидание..." does not outlive the run
    if (!process || watch.Sleep(process) == ProcessWait::Ended) {  // none started: none to find
      log.ReportFailure(2, kConfiguratorLostFailure, true);
      return finish(nullptr);
    }
    if (timeoutSeconds > 0 && log.WaitElapsed() >= timeoutSeconds) {
      log.ReportFailure(2, kWaitTimedOutFailure, true);
      return finish(nullptr);
    }
    window = find();
    if (window) WaitUntilShown(log, window, process);
  }
  return finish(window);
}

}  // namespace

HWND FindTopWindowContaining(const std::wstring& text, HWND skip) {
  ContainingSearch search{&text, skip, nullptr};
  EnumWindows(FindContaining, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindWindowTitled(const std::wstring& title, HWND skip) {
  HWND window = nullptr;
  do {
    window = FindWindowExW(nullptr, window, nullptr, title.c_str());
  } while (window && window == skip);
  return window;
}

bool PostMenuCommand(HWND window, int menu, int item) {
  if (!window) return false;
  const HMENU mainMenu = GetMenu(window);
  if (!mainMenu) return false;
  UINT command = 0;
  if (GetMenuItemCount(mainMenu) == -1) {
    // Wine gives the handle of another process's menu but no call on it works: ask the window.
    static const UINT ask = RegisterWindowMessageW(kMenuCommandAtMessage);
    LRESULT answer = 0;
    if (SendTo(window, ask, static_cast<WPARAM>(menu), item, kAnswerMs, &answer))
      command = static_cast<UINT>(answer);
  } else {
    const HMENU dropDown = GetSubMenu(mainMenu, menu);
    if (!dropDown) return false;
    command = GetMenuItemID(dropDown, item);
    if (command == static_cast<UINT>(-1)) return false;  // no such item, or a drop-down itself
  }
  if (command == 0) return false;
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return true;
}

bool SetEditText(RunLog& log, HWND dialog, const std::wstring& text, DWORD answerMs) {
  if (!dialog) return false;
  PauseServingMessages(log, 100);
  const HWND edit = FindEmptyChild(dialog, L"EDIT", answerMs);
  if (!edit) return false;
  return SendTo(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), answerMs) &&
         SendTo(dialog, WM_COMMAND, MAKEWPARAM(kOkButtonId, 0x000F), reinterpret_cast<LPARAM>(edit),
                answerMs);
}

bool FillListBox(RunLog& log, HWND dialog, const std::wstring& listText, DWORD answerMs) {
  std::vector<std::wstring> items;
  std::wstring rest = listText;
  while (!rest.empty()) items.push_back(SplitToken(rest, L","));
  return FillListBox(log, dialog, items, answerMs);
}

bool FillListBox(RunLog& log, HWND dialog, const std::vector<std::wstring>& items, DWORD answerMs) {
  if (!dialog) return false;
  PauseServingMessages(log, 100);
  const HWND list = FindEmptyChild(dialog, L"LISTBOX", answerMs);
  if (!list) return false;
  if (!SendTo(list, LB_RESETCONTENT, 0, 0, answerMs)) return false;
  for (const std::wstring& item : items) {
    if (!item.empty() && !SendTo(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(item.c_str()), answerMs)) {
      return false;
    }
  }
  return true;
}

bool SetComboText(RunLog& log, HWND dialog, const std::wstring& text, DWORD answerMs) {
  if (!dialog) return false;
  PauseServingMessages(log, 500);
  const HWND combo = FindEmptyChild(dialog, L"COMBOBOX", answerMs);
  if (!combo) return false;
  return SendTo(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), answerMs);
}

bool PressButton(HWND dialog, const std::wstring& caption) {
  if (!dialog) return false;
  const HWND button = FindChildWithText(dialog, nullptr, caption).child;
  return button && PostClick(dialog, button);
}

bool PressNthButton(HWND dialog, int n) {
  if (!dialog) return false;
  // Check boxes, radio buttons and group boxes are of class "BUTTON" too, so they count towards
  // `n`.
  const HWND button = FindNthChild(dialog, L"BUTTON", n);
  return button && PostClick(dialog, button);
}

HWND FindNthChild(HWND dialog, const std::wstring& windowClass, int n) {
  if (!dialog || n < 0) return nullptr;
  HWND child = FindWindowExW(dialog, nullptr, windowClass.c_str(), nullptr);
  // The test of `child` is needed: FindWindowExW given a null child starts again from the first
  // one, so an `n` past the end would wrap round instead of giving none.
  for (int i = 0; i < n && child; ++i)
    child = FindWindowExW(dialog, child, windowClass.c_str(), nullptr);
  return child;
}

std::wstring GetNthChildText(HWND dialog, const std::wstring& windowClass, int n) {
  const HWND child = FindNthChild(dialog, windowClass, n);
  return child ? ControlText(child, kAnswerMs).value_or(std::wstring()) : std::wstring();
}

void PressYesButton(HWND window) {
  if (!window) return;
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(kYesButtonId, 0),
               reinterpret_cast<LPARAM>(GetDlgItem(window, kYesButtonId)));
}

bool SetButtonCheck(HWND dialog, const std::wstring& caption, bool tick, DWORD answerMs) {
  if (!dialog) return true;
  const ChildSearch search = FindChildWithText(dialog, L"BUTTON", caption, answerMs);
  if (!search.answered) return false;
  return !search.child ||
         SendTo(search.child, BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0, answerMs);
}

std::wstring ButtonCheckFailure(const std::wstring& caption) {
  return L"Ошибка установки переключателя \"" + caption + L"\"";
}

HWND WaitForWindowContaining(RunLog& log, const std::wstring& text, int timeoutSeconds,
                             HANDLE process) {
  return WaitForWindow(
      log, [&] { return FindTopWindowContaining(text, nullptr); }, timeoutSeconds, process);
}

HWND WaitForWindowTitled(RunLog& log, const std::wstring& title, int timeoutSeconds, HANDLE process,
                         HWND skip) {
  return WaitForWindow(
      log, [&] { return FindWindowTitled(title, skip); }, timeoutSeconds, process);
}

// `find` runs on every pass, and once more if the process ends first, so a search that also
// presses buttons, like those in BackupStep.cpp, must bear being repeated.
HWND LookUntil(RunLog& log, HANDLE process, const std::function<HWND()>& find) {
  HWND window = nullptr;
  // Keeps the window that ended the wait, so it need not be looked up again and a `find` with side
  // effects is not run twice for it.
  const auto missing = [&] { return (window = find()) == nullptr; };
  if (!WaitWhile(log, missing, process)) return nullptr;
  if (window) {
    WaitUntilShown(log, window, process);
    return window;
  }
  // The process ended; the window may have come just before the end.
  window = find();
  if (!window) log.ReportFailure(2, kConfiguratorLostFailure, true);
  return window;
}

HWND OpenMenuDialog(RunLog& log, HWND mainWindow, HANDLE process, int menu, int item,
                    const std::wstring& command, const std::wstring& dialogTitle) {
  if (!PostMenuCommand(mainWindow, menu, item)) {
    FailStep(log, L"Ошибка выбора команды \"" + command + L"\"");
    return nullptr;
  }
  const HWND dialog = WaitForWindowTitled(log, dialogTitle, 0, process);
  // A stop at the pause point discards even a dialog that was found; it stays open in the
  // Configurator.
  if (log.PausePoint() || !dialog) return nullptr;
  return dialog;
}

bool CloseConfigurator(RunLog& log, HWND mainWindow, HANDLE process,
                       const ConfiguratorTimeouts& timeouts, CloseWait wait) {
  // Sent, not posted: the Configurator handles it as it comes, inside any loop of its own.
  if (mainWindow) SendNotifyMessageW(mainWindow, WM_CLOSE, 0, 0);
  const DWORD closeMs =
      static_cast<DWORD>(timeouts.closeSeconds > 0 ? timeouts.closeSeconds : 0) * 1000;
  switch (WaitForProcessEnd(log, process, closeMs)) {
    case ProcessEnd::Ended:
      return true;
    case ProcessEnd::Aborted:
      return false;
    case ProcessEnd::StillRunning:
      break;
  }
  log.ReportFailure(2, kNotClosingFailure, false);
  if (wait == CloseWait::Limited) return false;
  // An attended run leaves the answer to the person at the screen.
  log.SetStatusText(kWaitingStatus);
  const bool ended = WaitForProcessEnd(log, process);
  log.SetStatusText(L"");
  log.RedrawStatus();
  return ended;
}

namespace {

struct QuestionSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectQuestion(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<QuestionSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t title[kTextBuffer] = {};
  GetWindowTextW(window, title, kTextBuffer);
  if (std::wstring(title) == kConfiguratorTitle) search->found.push_back(window);
  return TRUE;
}

// The shown windows of the process titled exactly "Конфигуратор": its questions and messages.
std::vector<HWND> ConfiguratorMessagesOf(HANDLE process) {
  QuestionSearch search{GetProcessId(process), {}};
  if (search.processId != 0) EnumWindows(CollectQuestion, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool ForceCloseConfigurator(RunLog& log, HWND mainWindow, HANDLE process,
                            const ConfiguratorTimeouts& timeouts) {
  log.AddStepLine(1, unattended_text::kClosingAfterFailure);
  if (!process || WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
    log.AddStepLine(2, unattended_text::kClosed);
    return true;
  }
  if (mainWindow) SendNotifyMessageW(mainWindow, WM_CLOSE, 0, 0);
  const int seconds = timeouts.closeSeconds > 0 ? timeouts.closeSeconds : 0;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  std::vector<HWND> answered;
  for (;;) {
    for (HWND question : ConfiguratorMessagesOf(process)) {
      if (std::find(answered.begin(), answered.end(), question) != answered.end()) continue;
      const std::wstring text = MessageFirstLine(question);
      if (!PressButton(question, unattended_text::kNoButton)) continue;  // a complaint: it holds
      answered.push_back(question);
      log.AddStepLine(2, AnsweredNoLine(text));
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    // The run is aborted: the wait serves the messages but ends only with the process or the time.
    const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 100));
    if (WaitForProcessOrMessage(process, step) == ProcessWait::Ended) {
      log.AddStepLine(2, unattended_text::kClosed);
      return true;
    }
    log.ProcessMessages();
  }
  return TerminateConfigurator(log, process, seconds);
}

bool TerminateConfigurator(RunLog& log, HANDLE process, int seconds) {
  if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
    log.AddStepLine(2, unattended_text::kClosed);
    return true;
  }
  // The end of a process comes a moment after TerminateProcess returns.
  if (TerminateProcess(process, 1) && WaitForSingleObject(process, 5000) == WAIT_OBJECT_0) {
    log.AddStepLine(2, TerminatedLine(seconds));
    return true;
  }
  log.ReportFailure(2, unattended_text::kTerminateFailed, false);
  return false;
}

std::wstring MessageFirstLine(HWND message) {
  // In a message box with an icon, the icon is the first static control and the text the second,
  // hence index 1. Without a second static the result is empty, and UnloadData then words the
  // failure itself.
  std::wstring text = GetNthChildText(message, L"STATIC", 1);
  return SplitToken(text, L"\n");
}

bool FailStep(RunLog& log, const std::wstring& text) {
  log.ReportFailure(2, text, true);
  return false;
}

}  // namespace vedaris
