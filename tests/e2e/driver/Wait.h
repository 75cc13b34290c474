#pragma once

#include <windows.h>

#include <functional>

namespace vedaris::e2e {

// Every wait of the driver ends: a test that waits for something that never comes fails after
// this long instead of hanging the run.
inline constexpr DWORD kDefaultTimeoutMs = 10000;

// How often a wait looks again.
inline constexpr DWORD kPollMs = 25;

// Looks at `done` until it holds or `timeoutMs` has passed; true when it held. `done` is asked at
// least once, also with a time-out of 0.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kDefaultTimeoutMs);

// Gives the programs under test a moment to handle what was posted to them, without waiting for
// anything in particular (a posted message is handled after the call that posted it returns).
void Pause(DWORD ms);

}  // namespace vedaris::e2e
