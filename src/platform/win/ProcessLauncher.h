#pragma once

// The one way the program starts other programs (1C:Enterprise in its three modes, an external
// application, a report update program).

#include <windows.h>

#include <functional>
#include <string>

#include "platform/win/Handles.h"

namespace vedaris {

// The started process, owned by the caller; empty when the start was refused.
using ProcessHandle = KernelHandle;

// Serves window messages while StartProgram pauses or waits; returns false to stop waiting early
// (the process goes on and its handle is still returned). It must take the waiting messages off
// the queue, or the wait would wake again at once.
using LaunchWaitService = std::function<bool()>;

// Starts `file` with `parameters` glued directly to its quoted path ("C:\1C\1cv7.exe" config ...),
// its own folder as working folder, shown normally or hidden. A hidden start pauses 2000 ms to let
// the program come up; `wait` waits without a time limit until it has ended. A refused start
// (missing file, not a program, no folder part) gives an empty handle, with no pause and no wait.
// Without `serve` the pause and the wait block the thread; with it they serve window messages.
ProcessHandle StartProgram(const std::wstring& file, const std::wstring& parameters, bool show,
                           bool wait, const LaunchWaitService& serve = {});

}  // namespace vedaris
