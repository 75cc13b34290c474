#include "ui/Timer.h"

#include <map>

#include "ui/Application.h"

namespace vedaris::ui {

namespace {

// Timers by identifier. A WM_TIMER taken from the queue before KillTimer can still arrive; the
// lookup lets it find no timer instead of a destroyed one.
std::map<UINT_PTR, Timer*>& LiveTimers() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}

UINT_PTR NextTimerId() {
  // Above the small identifiers that window code picks for its own timers.
  static UINT_PTR next = 0x7000;
  return ++next;
}

}  // namespace

Timer::~Timer() {
  Stop();
  if (id_) LiveTimers().erase(id_);
}

void Timer::Create(Window& window, UINT intervalMs) {
  Stop();
  if (id_) LiveTimers().erase(id_);
  hwnd_ = window.Handle();
  id_ = NextTimerId();
  LiveTimers()[id_] = this;
  interval_ = intervalMs;
  enabled_ = true;
  Start();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    Start();
  else
    Stop();
}

void Timer::SetInterval(UINT intervalMs) {
  interval_ = intervalMs;
  if (enabled_) Start();  // SetTimer on the same identifier replaces the interval
}

void Timer::Start() {
  if (hwnd_ && IsWindow(hwnd_) && interval_ > 0) SetTimer(hwnd_, id_, interval_, &Timer::TimerProc);
}

void Timer::Stop() {
  if (hwnd_ && id_ && IsWindow(hwnd_)) KillTimer(hwnd_, id_);
}

void CALLBACK Timer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  Guarded([id] {
    auto it = LiveTimers().find(id);
    if (it == LiveTimers().end() || !it->second->enabled_) return;
    if (it->second->onTimer) it->second->onTimer();
  });
}

}  // namespace vedaris::ui
