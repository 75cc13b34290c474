#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/Wait.h"
#include "platform/win/Handles.h"

namespace vedaris::e2e {

// A kernel handle, closed when the guard goes.
using UniqueHandle = KernelHandle;

// A Windows job object that kills every process in it when it is closed or destroyed: the
// program under test, and whatever it starts in turn (the stand-in, a report program), so no test
// leaves a process behind, however it ends.
class Job {
 public:
  Job();  // throws std::runtime_error when the job cannot be made
  Job(Job&&) = default;
  Job& operator=(Job&&) = default;
  ~Job() { KillAll(); }

  HANDLE Get() const { return job_.Get(); }

  // Ids of the processes now running in the job.
  std::vector<DWORD> ProcessIds() const;
  bool Contains(DWORD processId) const;

  // Ends every process of the job at once and waits (up to the time-out) until they are gone.
  void KillAll(DWORD timeoutMs = kDefaultTimeoutMs);

 private:
  UniqueHandle job_;
};

// A program started by the driver.
class Process {
 public:
  // Starts `exe` with `arguments` appended to its quoted path, in `workingFolder`, inside `job`
  // (the process is started suspended and joins the job before its first instruction runs).
  // Throws std::runtime_error with the system's reason when it cannot be started.
  static Process Start(const std::wstring& exe, const std::wstring& arguments,
                       const std::wstring& workingFolder, Job& job);

  Process() = default;
  Process(Process&&) = default;
  Process& operator=(Process&&) = default;

  explicit operator bool() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  DWORD MainThreadId() const { return threadId_; }
  HANDLE Get() const { return process_.Get(); }

  bool IsRunning() const;
  // True when the process ended within the time-out.
  bool WaitForExit(DWORD timeoutMs = kDefaultTimeoutMs) const;
  // The exit code of an ended process; none while it runs.
  std::optional<DWORD> ExitCode() const;
  // Waits until the process waits for input in its message loop (WaitForInputIdle).
  bool WaitForIdle(DWORD timeoutMs = kDefaultTimeoutMs) const;

 private:
  UniqueHandle process_;
  DWORD id_ = 0;
  DWORD threadId_ = 0;
};

// Opens any process by id for waiting; an empty guard when it is gone already.
UniqueHandle OpenProcessForWait(DWORD processId);

// The system's text for an error code, for failure messages of the tests.
std::wstring SystemErrorText(DWORD code);

}  // namespace vedaris::e2e
