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

// The same wait for at most `limitMs` (by the clock, a pause of the run included).
enum class ProcessEnd { Ended, Aborted, StillRunning };
ProcessEnd WaitForProcessEnd(RunLog& log, HANDLE process, DWORD limitMs);

// Wakes the waits that look for another program's windows when a window somewhere appears,
// disappears or is renamed, so a window is seen within milliseconds of its appearance instead of at
// the next look. While one lives, the thread's out-of-context window-event hooks are in place; the
// events arrive as messages, so a sleep on the message queue ends with them. Where the system
// gives no hooks, the waits look more often instead (LookInterval).
class WindowWatch {
 public:
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool Hooked() const { return hooks_[0] != nullptr; }
  // Sleeps on the process (none for nullptr) and the message queue until either wakes, at most
  // until the next look is due. Right after a window event the next look comes soon, since a
  // window that is going away is hidden first and destroyed a moment later.
  ProcessWait Sleep(HANDLE process);
  // The longest sleep between two looks: with the hooks a look only catches what they missed.
  DWORD LookInterval() const { return Hooked() ? kHookedLookMs : kPolledLookMs; }

  static constexpr DWORD kHookedLookMs = 40;
  static constexpr DWORD kPolledLookMs = 15;
  static constexpr DWORD kSettleMs = 5;

 private:
  void* hooks_[2] = {};  // HWINEVENTHOOK
  unsigned seenEvents_ = 0;
};

// A step's "look again" loop (while the Configurator's progress window exists, until its closing
// message appears): while `condition` holds, a pause point, the window messages and a sleep on the
// message queue until a window event or the next look (WindowWatch), so the loop never spins.
// True once the condition no longer holds, false after an abort. Given a process (the
// Configurator whose window is looked at), the sleep wakes at its end too and the loop ends with it
// (its windows are gone with it): true then.
bool WaitWhile(RunLog& log, const std::function<bool()>& condition, HANDLE process = nullptr);

// A window that a wait sees the moment it is created may not have its controls yet: a dialog is
// shown only once they are all made. Waits, with the pause point and the window messages, while the
// window exists but is hidden, at most kShowWaitMs (the old pass of a wait, so a window that stays
// hidden is never later than it was), or until the process ends or the run is aborted.
void WaitUntilShown(RunLog& log, HWND window, HANDLE process);
inline constexpr DWORD kShowWaitMs = 500;

// A fixed pause of a step (the time the Configurator is given before a control is filled or the
// next command goes out) that keeps serving the window messages, so a click on the execution
// window is answered at once. It always lasts its full time.
void PauseServingMessages(RunLog& log, DWORD milliseconds);

}  // namespace vedaris
