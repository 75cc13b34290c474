#pragma once

// A timer (SetTimer) that calls onTimer on the user-interface thread every interval, from
// whichever message loop is running at the time: the program's, a modal form's, a message box's
// or a step's wait. It ticks through its window and stops with it.

#include <windows.h>

#include <functional>

#include "ui/Window.h"

namespace vedaris::ui {

class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // Starts ticking every `intervalMs` milliseconds; `window` must exist.
  void Create(Window& window, UINT intervalMs);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetInterval(UINT intervalMs);
  UINT Interval() const { return interval_; }

  std::function<void()> onTimer;

 private:
  static void CALLBACK TimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
  void Start();
  void Stop();

  HWND hwnd_ = nullptr;
  UINT_PTR id_ = 0;
  UINT interval_ = 0;
  bool enabled_ = false;
};

}  // namespace vedaris::ui
