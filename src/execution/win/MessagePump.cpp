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
  if (result == WAIT_OBJECT_0 + 1) return ProcessWait::Message;
  return ProcessWait::Ended;  // signalled, abandoned or an invalid handle
}

bool WaitForProcessEnd(RunLog& log, HANDLE process) {
  for (;;) {
    if (WaitForProcessOrMessage(process, 500) == ProcessWait::Ended) return true;
    if (log.PausePoint()) return false;
    log.ProcessMessages();
  }
}

bool WaitWhile(RunLog& log, const std::function<bool()>& condition) {
  while (condition()) {
    if (log.PausePoint()) return false;
    log.ProcessMessages();
    MsgWaitForMultipleObjectsEx(0, nullptr, WinMessagePump::kIdleWaitMs, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
  return true;
}

}  // namespace vedaris
