#include "platform/win/ProcessLauncher.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace vedaris {
namespace {

std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  return std::wstring(buffer, length);
}

std::wstring Cmd() {
  return SystemFolder() + L"\\cmd.exe";
}

// A fresh folder under the temporary folder, removed with its files at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name + L" " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileW((path_ + data.cFileName).c_str());
      } while (FindNextFileW(search, &data));
      FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

DWORD ExitCode(const ProcessHandle& process) {
  DWORD code = 12345;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

TEST(ProcessLauncher, WaitedStartKeepsTheHandleValidForTheCaller) {
  for (bool show : {false, true}) {
    ProcessHandle process = StartProgram(Cmd(), L" /c exit 7", show, true);
    ASSERT_TRUE(process);
    EXPECT_EQ(WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(process), 7u);
  }
}

TEST(ProcessLauncher, QuotedPathWithBlanksRunsInItsOwnFolder) {
  ScratchFolder folder(L"vedaris launcher with blanks");
  const std::wstring program = folder.Path() + L"cmd.exe";
  ASSERT_TRUE(CopyFileW(Cmd().c_str(), program.c_str(), FALSE));
  ProcessHandle process = StartProgram(program, L" /c echo started> here.txt", false, true);
  ASSERT_TRUE(process);
  EXPECT_EQ(ExitCode(process), 0u);
  // The relative file lands in the working folder, which is the program's own folder.
  EXPECT_NE(GetFileAttributesW((folder.Path() + L"here.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ProcessLauncher, UnstartedProgramGivesNoHandle) {
  ScratchFolder folder(L"vedaris launcher refused");
  const std::wstring text = folder.Path() + L"readme.txt";
  HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not a program", 13, &written, nullptr);
  CloseHandle(file);
  const std::wstring refused[] = {
      folder.Path() + L"missing.exe",  // no such file
      text,                            // not a program
      L"cmd.exe",                      // no folder part, so no working folder
  };
  for (const std::wstring& program : refused) {
    EXPECT_FALSE(StartProgram(program, L" /c exit 0", true, true)) << program.c_str();
  }
}

TEST(ProcessLauncher, UnwaitedStartHandsBackARunningProcess) {
  ProcessHandle process = StartProgram(Cmd(), L" /c exit 3", true, false);
  ASSERT_TRUE(process);
  ASSERT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(process), 3u);
}

TEST(ProcessLauncher, ServedWaitDispatchesMessagesUntilTheProgramEnds) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread has a queue
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  int served = 0;
  ProcessHandle process = StartProgram(Cmd(), L" /c exit 4", false, true, [&] {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_APP) ++served;
    }
    return true;
  });
  ASSERT_TRUE(process);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCode(process), 4u);
}

}  // namespace
}  // namespace vedaris
