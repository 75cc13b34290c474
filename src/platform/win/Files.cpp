#include "platform/win/Files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "core/Error.h"
#include "core/Text.h"
#include "platform/win/Handles.h"

namespace vedaris {
namespace {

[[noreturn]] void Fail(const wchar_t* what, const std::wstring& path, DWORD code) {
  throw FileError(std::wstring(what) + L" \"" + path + L"\": " + SystemErrorText(code), path);
}

constexpr const wchar_t* kCannotRead = L"Не удалось прочитать файл";
constexpr const wchar_t* kCannotWrite = L"Не удалось записать файл";
constexpr const wchar_t* kCannotDelete = L"Не удалось удалить файл";

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length > 0 && buffer != nullptr) text = Trim(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  if (text.empty()) text = L"ошибка " + IntToText(code);
  return text;
}

bool WinFiles::Exists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WinFiles::FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string WinFiles::ReadAll(const std::wstring& path) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) Fail(kCannotRead, path, GetLastError());
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
      Fail(kCannotRead, path, GetLastError());
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  return bytes;
}

void WinFiles::WriteAtomically(const std::wstring& path, std::string_view bytes) {
  // MoveFileExW refuses a read-only target on Windows, but Wine replaces it (and even an empty
  // folder); the target's own state is checked first so both refuse alike.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    Fail(kCannotWrite, path, ERROR_ACCESS_DENIED);
  }
  // A unique name beside the target: the replacement must stay on the target's volume to be one
  // step, and a name of its own never meets a file of the user's.
  static unsigned counter = 0;
  std::wstring temporary;
  KernelHandle file;
  for (int attempt = 0; attempt < 100 && !file; ++attempt) {
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".%lx%x.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  ++counter);
    temporary = path + suffix;
    file = KernelHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      Fail(kCannotWrite, path, GetLastError());
    }
  }
  if (!file) Fail(kCannotWrite, path, GetLastError());

  auto giveUp = [&](DWORD code) {
    file.Reset();
    DeleteFileW(temporary.c_str());
    Fail(kCannotWrite, path, code);
  };
  if (!WriteAll(file.Get(), bytes)) giveUp(GetLastError());
  if (!FlushFileBuffers(file.Get())) giveUp(GetLastError());
  // Closed here, not by the guard: a close that fails may have lost data the flush did not.
  if (!CloseHandle(file.Release())) giveUp(GetLastError());
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    giveUp(GetLastError());
  }
}

void WinFiles::Delete(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return;
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return;
  Fail(kCannotDelete, path, code);
}

WinFiles& SystemFiles() {
  static WinFiles files;
  return files;
}

}  // namespace vedaris
