#include "platform/win/ProcessLauncher.h"

#include <vector>

#include "core/Text.h"

namespace vedaris {

namespace {

constexpr DWORD kHiddenStartPauseMs = 2000;

// Waits for `process` (or, without one, just for the time) while serving messages.
void ServedWait(HANDLE process, DWORD milliseconds, const LaunchWaitService& serve) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    DWORD timeout = INFINITE;
    if (milliseconds != INFINITE) {
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return;
      timeout = static_cast<DWORD>(deadline - now);
    }
    const DWORD count = process ? 1 : 0;
    const DWORD result = MsgWaitForMultipleObjectsEx(count, process ? &process : nullptr, timeout,
                                                     QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result != WAIT_OBJECT_0 + count) return;  // ended, time passed or failed
    if (!serve()) return;
  }
}

}  // namespace

ProcessHandle StartProgram(const std::wstring& file, const std::wstring& parameters, bool show,
                           bool wait, const LaunchWaitService& serve) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  startup.wShowWindow = static_cast<WORD>(show ? SW_SHOWNORMAL : SW_HIDE);

  const std::wstring folder = FolderPart(file);
  // A file without a folder part has no working folder to start in: refused, as the system
  // refuses an empty one.
  if (folder.empty()) return {};

  std::wstring commandLine = L"\"" + file + L"\"" + parameters;
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');

  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info)) {
    return {};
  }
  ProcessHandle process(info.hProcess);
  CloseHandle(info.hThread);

  if (!show) {
    if (serve) {
      ServedWait(nullptr, kHiddenStartPauseMs, serve);
    } else {
      Sleep(kHiddenStartPauseMs);
    }
  }
  if (wait) {
    if (serve) {
      ServedWait(process.Get(), INFINITE, serve);
    } else {
      WaitForSingleObject(process.Get(), INFINITE);
    }
  }
  return process;
}

}  // namespace vedaris
