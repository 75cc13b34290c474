#pragma once

// The message loop that runs inside a step's waits, and the message-aware wait on a process.

#include <windows.h>

#include <functional>

#include "execution/RunModel.h"

namespace vedaris {

// Dispatches the thread's waiting messages. `preTranslate`, when set, sees every message first
// and returns true for one it has handled itself (for example IsDialogMessageW for a window's
// keyboard navigation). A WM_QUIT is put back for the outermost loop and ends the dispatching.
class WinMessagePump : public MessagePump {
 public:
  void ProcessPending() override;
  // Sleeps on the queue until input arrives, at most kIdleWaitMs.
  void WaitForMessage() override;

  std::function<bool(MSG&)> preTranslate;

  static constexpr DWORD kIdleWaitMs = 100;
};

enum class ProcessWait {
  Ended,     // the process has ended, or the handle is no valid process
  TimedOut,  // the time passed
  Message,   // a window message arrived first; the caller serves it and waits again
};

// Waits up to `milliseconds` for the process to end, waking at once for any window message.
ProcessWait WaitForProcessOrMessage(HANDLE process, DWORD milliseconds);

// A step's wait for a program it started (a closing Configurator, an application the action
// waits for): passes of up to 500 ms on the process, with a pause point and the window messages
// after each. True when the process has ended (or none was started), false after an abort.
bool WaitForProcessEnd(RunLog& log, HANDLE process);

// A step's "look again" loop (while the Configurator's progress window exists, until its closing
// message appears): while `condition` holds, a pause point, the window messages and a sleep on the
// message queue of at most 100 ms, so the loop never spins. True once the condition no longer
// holds, false after an abort.
bool WaitWhile(RunLog& log, const std::function<bool()>& condition);

}  // namespace vedaris
