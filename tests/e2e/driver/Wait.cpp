/*
 * Polls a condition between sleeps up to a tick-count deadline, which a slow condition can
 * overrun.
 */
#include "driver/Wait.h"

namespace vedaris::e2e {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
}

void Pause(DWORD ms) {
  Sleep(ms);
}

}  // namespace vedaris::e2e
