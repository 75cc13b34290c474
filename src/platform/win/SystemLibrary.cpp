#include "platform/win/SystemLibrary.h"

#include <string>

namespace vedaris {

namespace {

HMODULE LoadFromSystemFolder(const wchar_t* library) {
  // LOAD_LIBRARY_SEARCH_SYSTEM32 needs Windows 8, or Windows 7 with update KB2533623; without it
  // the call fails with ERROR_INVALID_PARAMETER, and the file is named in the system folder.
  if (HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
    return module;
  if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + library;
  return LoadLibraryW(path.c_str());
}

}  // namespace

FARPROC FindSystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadFromSystemFolder(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace vedaris
