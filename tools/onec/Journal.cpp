#include "Journal.h"

#include <windows.h>

#include <string>

namespace vedaris::onec {
namespace {

std::wstring JournalPath() {
  wchar_t buffer[32768];
  DWORD length = GetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", buffer, 32768);
  if (length > 0 && length < 32768) return std::wstring(buffer, length);
  length = GetModuleFileNameW(nullptr, buffer, 32768);
  std::wstring path(buffer, length);
  const std::size_t slash = path.find_last_of(L"\\/");
  path.erase(slash == std::wstring::npos ? 0 : slash + 1);
  return path + L"1cv7.journal.txt";
}

}  // namespace

void Journal(std::wstring_view event, const JournalFields& fields) {
  static const std::wstring path = JournalPath();
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const std::string line = FormatJournalLine(ticks, GetCurrentProcessId(), event, fields);
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace vedaris::onec
