#include "Faults.h"

#include <windows.h>

#include <string>

#include "Journal.h"
#include "core/CommaList.h"
#include "core/Utf8.h"

namespace vedaris::onec {
namespace {

FaultPlan LoadPlan() {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", buffer, 32768);
  if (length == 0 || length >= 32768) return {};
  const std::wstring path(buffer, length);
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Journal(L"faults", {{L"file", path}, {L"error", L"cannot be read"}});
    return {};
  }
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  FaultPlan plan = ParseFaultPlan(DecodeUtf8(bytes));
  JournalFields fields = {{L"file", path}};
  if (!plan.problems.empty()) fields.emplace_back(L"problems", WriteCommaList(plan.problems));
  Journal(L"faults", fields);
  return plan;
}

}  // namespace

const FaultPlan& Faults() {
  static const FaultPlan plan = LoadPlan();
  return plan;
}

void CrashIfPlanned(std::wstring_view step) {
  if (!Faults().CrashesAt(step)) return;
  Journal(L"crash", {{L"step", std::wstring(step)}});
  ExitProcess(3);
}

void DelayIfPlanned(std::wstring_view step) {
  const int ms = Faults().DelayAt(step);
  if (ms <= 0) return;
  Journal(L"delay", {{L"step", std::wstring(step)}, {L"ms", std::to_wstring(ms)}});
  PumpFor(ms);
}

bool Withheld(std::wstring_view dialog) {
  if (!Faults().Withholds(dialog)) return false;
  Journal(L"withheld", {{L"dialog", std::wstring(dialog)}});
  return true;
}

void HangIfPlanned(HWND dialog, std::wstring_view name) {
  if (Faults().Hangs(name)) PostMessageW(dialog, kHangMessage, 0, 0);
}

void JournalArchiveFault(std::wstring_view fault, const std::wstring& archive,
                         const std::wstring& entry) {
  JournalFields fields = {{L"fault", std::wstring(fault)}, {L"archive", archive}};
  if (!entry.empty()) fields.emplace_back(L"entry", entry);
  Journal(L"archive.fault", fields);
}

void TruncateArchive(const std::wstring& archive) {
  HANDLE file = CreateFileW(archive.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  LARGE_INTEGER half{};
  if (GetFileSizeEx(file, &size)) {
    half.QuadPart = size.QuadPart / 2;
    if (SetFilePointerEx(file, half, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  }
  CloseHandle(file);
  JournalArchiveFault(L"truncated", archive);
}

void PumpFor(int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms < 0 ? 0 : ms);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

}  // namespace vedaris::onec
