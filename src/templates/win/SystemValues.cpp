#include "templates/win/SystemValues.h"

#include <windows.h>

#include <vector>

#include "platform/win/FileStream.h"
#include "templates/OneCPath.h"

namespace vedaris {

namespace {

constexpr DWORD kBufferChars = kSystemValueBufferChars;

// GetTempPathW, GetSystemDirectoryW and GetWindowsDirectoryW return the length without the
// terminating zero when the value fits, the size needed (zero included) when it does not, and 0
// on failure.
std::optional<std::wstring> FromLengthResult(const wchar_t* buffer, DWORD length) {
  if (length == 0 || length >= kBufferChars) return std::nullopt;
  return std::wstring(buffer, length);
}

}  // namespace

std::optional<std::wstring> WinSystemValues::Query(SystemValueKind kind) {
  wchar_t buffer[kBufferChars] = {};
  switch (kind) {
    case SystemValueKind::TempFolder:
      return FromLengthResult(buffer, GetTempPathW(kBufferChars, buffer));
    case SystemValueKind::SystemFolder:
      return FromLengthResult(buffer, GetSystemDirectoryW(buffer, kBufferChars));
    case SystemValueKind::WindowsFolder:
      return FromLengthResult(buffer, GetWindowsDirectoryW(buffer, kBufferChars));
    case SystemValueKind::UserName: {
      DWORD size = kBufferChars;  // in and out: zero included
      if (!GetUserNameW(buffer, &size)) return std::nullopt;
      return std::wstring(buffer);
    }
    case SystemValueKind::ComputerName: {
      DWORD size = kBufferChars;  // out: zero not included
      if (!GetComputerNameW(buffer, &size)) return std::nullopt;
      return std::wstring(buffer, size);
    }
  }
  return std::nullopt;
}

std::wstring WinSystemValues::ExecutablePath() {
  // GetModuleFileNameW truncates silently to the buffer; grow until the path fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::wstring> WinSystemValues::OneCExecutable() {
  return FindOneCExecutable(registry_);
}

LocalDateTime WinClock::Now() {
  SYSTEMTIME time = {};
  GetLocalTime(&time);
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

CfgInfo WinConfigurationReader::ReadCfgInfo(const std::wstring& file) {
  return vedaris::ReadCfgInfo(file, OpenSharedFile);
}

}  // namespace vedaris
