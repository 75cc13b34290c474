#include "driver/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "driver/Text.h"

namespace vedaris::e2e {

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return L"код " + std::to_wstring(code) + (text.empty() ? L"" : L": " + text);
}

Job::Job() : job_(CreateJobObjectW(nullptr, nullptr)) {
  if (!job_)
    throw std::runtime_error("CreateJobObjectW: " + Narrow(SystemErrorText(GetLastError())));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job_.Get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    throw std::runtime_error("SetInformationJobObject: " + Narrow(SystemErrorText(GetLastError())));
}

std::vector<DWORD> Job::ProcessIds() const {
  std::vector<DWORD> ids;
  if (!job_) return ids;
  // The list comes with its own length; grow the buffer until it fits.
  for (DWORD room = 64; room <= 65536; room *= 4) {
    std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                      room * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    if (QueryInformationJobObject(job_.Get(), JobObjectBasicProcessIdList, list,
                                  static_cast<DWORD>(buffer.size()), nullptr) ||
        GetLastError() == ERROR_MORE_DATA) {
      if (list->NumberOfProcessIdsInList < list->NumberOfAssignedProcesses) continue;
      for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
      return ids;
    }
    return ids;
  }
  return ids;
}

bool Job::Contains(DWORD processId) const {
  for (DWORD id : ProcessIds())
    if (id == processId) return true;
  return false;
}

void Job::KillAll(DWORD timeoutMs) {
  if (!job_) return;
  std::vector<UniqueHandle> processes;
  for (DWORD id : ProcessIds()) processes.push_back(OpenProcessForWait(id));
  TerminateJobObject(job_.Get(), 1);
  for (const UniqueHandle& process : processes)
    if (process) WaitForSingleObject(process.Get(), timeoutMs);
  job_.Reset();
}

namespace {

// Appends the running test's name to the file of tests started twice, when the run keeps one.
void NoteStartedAgain(const std::wstring& exe) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test ? std::string(test->test_suite_name()) + "." + test->name() : Narrow(exe);
  std::fprintf(stderr,
               "driver: Wine did not bring %s up (ERROR_INTERNAL_ERROR); starting it again\n",
               Narrow(exe).c_str());
  wchar_t file[1024] = {};
  const DWORD length = GetEnvironmentVariableW(L"VEDARIS_WINE_RETRIES", file, 1024);
  if (length == 0 || length >= 1024) return;
  // The variable holds a Unix path; Wine maps it through the Z: drive.
  const std::wstring path = std::wstring(L"Z:") + file;
  if (FILE* out = _wfopen(path.c_str(), L"a")) {
    std::fprintf(out, "%s (a process it starts)\n", name.c_str());
    std::fclose(out);
  }
}

}  // namespace

Process Process::Start(const std::wstring& exe, const std::wstring& arguments,
                       const std::wstring& workingFolder, Job& job) {
  std::wstring commandLine = L"\"" + exe + L"\"" + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info = {};
  const auto create = [&] {
    return CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info);
  };
  bool created = create();
  // Now and then on a loaded machine Wine fails to bring a new process up at all and says only
  // ERROR_INTERNAL_ERROR; nothing of the program has run then. It is started once more, and the
  // test is named among those started twice (the file scripts/test.sh gives through wine-run).
  if (!created && GetLastError() == ERROR_INTERNAL_ERROR) {
    NoteStartedAgain(exe);
    Sleep(200);
    created = create();
  }
  if (!created)
    throw std::runtime_error("CreateProcessW " + Narrow(exe) + ": " +
                             Narrow(SystemErrorText(GetLastError())));
  Process process;
  process.process_.Reset(info.hProcess);
  UniqueHandle thread(info.hThread);
  process.id_ = info.dwProcessId;
  process.threadId_ = info.dwThreadId;
  if (!AssignProcessToJobObject(job.Get(), info.hProcess)) {
    const DWORD error = GetLastError();
    TerminateProcess(info.hProcess, 1);
    throw std::runtime_error("AssignProcessToJobObject: " + Narrow(SystemErrorText(error)));
  }
  ResumeThread(thread.Get());
  return process;
}

bool Process::IsRunning() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(DWORD timeoutMs) const {
  return process_ && WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

std::optional<DWORD> Process::ExitCode() const {
  if (!process_ || IsRunning()) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.Get(), &code)) return std::nullopt;
  return code;
}

bool Process::WaitForIdle(DWORD timeoutMs) const {
  return process_ && WaitForInputIdle(process_.Get(), timeoutMs) == 0;
}

UniqueHandle OpenProcessForWait(DWORD processId) {
  return UniqueHandle(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
}

}  // namespace vedaris::e2e
