#include "execution/win/MessagePump.h"

namespace vedaris {

void WinMessagePump::ProcessPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WinMessagePump::WaitForMessage() {
  MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

ProcessWait WaitForProcessOrMessage(HANDLE process, DWORD milliseconds) {
  if (!process) return ProcessWait::Ended;
  const DWORD result =
      MsgWaitForMultipleObjectsEx(1, &process, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result == WAIT_TIMEOUT) return ProcessWait::TimedOut;
  // With one handle in the wait, index 0 is the process and index 1 is the message queue.
  if (result == WAIT_OBJECT_0 + 1) return ProcessWait::Message;
  return ProcessWait::Ended;  // signalled, abandoned or an invalid handle
}

bool WaitForProcessEnd(RunLog& log, HANDLE process) {
  for (;;) {
    // The end of the process is tested before the pause point, so a process that has already ended
    // gives true even when an abort is pending.
    if (WaitForProcessOrMessage(process, 500) == ProcessWait::Ended) return true;
    if (log.PausePoint()) return false;
    log.ProcessMessages();
  }
}

ProcessEnd WaitForProcessEnd(RunLog& log, HANDLE process, DWORD limitMs) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    const DWORD pass = static_cast<DWORD>(end - now < 500 ? end - now : 500);
    if (WaitForProcessOrMessage(process, pass) == ProcessWait::Ended) return ProcessEnd::Ended;
    if (log.PausePoint()) return ProcessEnd::Aborted;
    log.ProcessMessages();
  }
  return WaitForProcessOrMessage(process, 0) == ProcessWait::Ended ? ProcessEnd::Ended
                                                                   : ProcessEnd::StillRunning;
}

namespace {

// Window events of any process seen by this thread's hooks. The hooks run on the thread that set
// them, inside its message retrieval, so a plain counter per thread is enough.
thread_local unsigned windowEvents = 0;

void CALLBACK CountWindowEvent(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_WINDOW && child == CHILDID_SELF) ++windowEvents;
}

HWINEVENTHOOK HookWindowEvents(DWORD first, DWORD last) {
  return SetWinEventHook(first, last, nullptr, CountWindowEvent, 0, 0,
                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

}  // namespace

WindowWatch::WindowWatch() {
  // Created, destroyed, shown, hidden; and renamed, for a window whose title comes later.
  hooks_[0] = HookWindowEvents(EVENT_OBJECT_CREATE, EVENT_OBJECT_HIDE);
  if (hooks_[0]) hooks_[1] = HookWindowEvents(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE);
  // Starts from the current count, so events counted before this watch existed do not shorten its
  // first sleep.
  seenEvents_ = windowEvents;
}

WindowWatch::~WindowWatch() {
  for (void* hook : hooks_) {
    if (hook) UnhookWinEvent(static_cast<HWINEVENTHOOK>(hook));
  }
}

ProcessWait WindowWatch::Sleep(HANDLE process) {
  // A count that went from 7 to 9 since the last call gives one 5 ms sleep; if it is still 9 next
  // time, the sleep is 40 ms with hooks or 15 ms without.
  const bool changed = seenEvents_ != windowEvents;
  seenEvents_ = windowEvents;
  const DWORD milliseconds = changed ? kSettleMs : LookInterval();
  if (!process) {
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return ProcessWait::TimedOut;
  }
  return WaitForProcessOrMessage(process, milliseconds);
}

bool WaitWhile(RunLog& log, const std::function<bool()>& condition, HANDLE process) {
  WindowWatch watch;
  while (condition()) {
    if (log.PausePoint()) return false;
    log.ProcessMessages();
    if (watch.Sleep(process) == ProcessWait::Ended) break;
  }
  return true;
}

void WaitUntilShown(RunLog& log, HWND window, HANDLE process) {
  WindowWatch watch;
  const ULONGLONG end = GetTickCount64() + kShowWaitMs;
  while (IsWindow(window) && !IsWindowVisible(window) && GetTickCount64() < end) {
    if (log.PausePoint()) return;
    log.ProcessMessages();
    if (watch.Sleep(process) == ProcessWait::Ended) return;
  }
}

void PauseServingMessages(RunLog& log, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  // The clock is read once per pass, for both the test and the remaining time. A second reading
  // could pass the end, and the unsigned difference would wrap to a huge wait.
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    log.ProcessMessages();
  }
}

}  // namespace vedaris
