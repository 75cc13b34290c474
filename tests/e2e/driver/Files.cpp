#include "driver/Files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "core/Cp1251.h"
#include "driver/Process.h"

namespace vedaris::e2e {

std::wstring Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[16];
  swprintf(text, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

std::wstring TestBinFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring BuildFolder() {
  std::wstring bin = TestBinFolder();
  bin.pop_back();
  return bin.substr(0, bin.find_last_of(L"\\/") + 1);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFolder(const std::wstring& folder) {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(folder), error);
  return !error && !FolderExists(folder);
}

bool MakeFolders(const std::wstring& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder), error);
  return FolderExists(folder);
}

bool MakeFreshFolder(const std::wstring& folder) {
  // A program of an earlier run may still hold a file for a moment after its job was closed.
  for (int attempt = 0; attempt < 20 && FolderExists(folder); ++attempt) {
    if (RemoveFolder(folder)) break;
    Sleep(100);
  }
  return !FolderExists(folder) && MakeFolders(folder);
}

bool CopyFileTo(const std::wstring& from, const std::wstring& to) {
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

std::vector<std::wstring> FileNamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> ReadBytes(const std::wstring& path, DWORD share) {
  // Shared for deleting too by default: a test that reads a file while the program replaces it (a
  // save moves a new file over the old one) must not make the program's replacement fail.
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool WriteCp1251File(const std::wstring& path, std::wstring_view text) {
  return WriteBytes(path, EncodeCp1251(text));
}

std::optional<std::wstring> ReadCp1251File(const std::wstring& path) {
  std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeCp1251(*bytes);
}

}  // namespace vedaris::e2e
