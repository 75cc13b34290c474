#include "Base.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/Error.h"

namespace vedaris::onec {

std::wstring RegisteredTitle(const std::wstring& baseDir) {
  HKEY key = nullptr;
  // Like 1C:Enterprise itself, a 32-bit program, the list is read in the 32-bit view.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\1C\\1Cv7\\7.7\\Titles", 0,
                    KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::wstring title;
  std::wstring other = baseDir;
  if (!other.empty() && other.back() == L'\\') {
    other.pop_back();
  } else {
    other += L'\\';
  }
  for (const std::wstring& name : {baseDir, other}) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      buffer[size / sizeof(wchar_t)] = L'\0';
      title = buffer;
      break;
    }
  }
  RegCloseKey(key);
  return title;
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(path.c_str(), 32768, buffer, nullptr);
  return length == 0 || length >= 32768 ? path : std::wstring(buffer, length);
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

namespace {

void Collect(const std::wstring& root, const std::wstring& relative, bool recursive,
             std::vector<std::wstring>& out) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((root + relative + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(name);
    } else {
      files.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::wstring& f : files) out.push_back(relative + f);
  if (!recursive) return;
  for (const std::wstring& d : folders) Collect(root, relative + d + L"\\", recursive, out);
}

}  // namespace

std::vector<std::wstring> ListFiles(const std::wstring& folder, bool recursive) {
  std::vector<std::wstring> out;
  std::wstring root = folder;
  if (!root.empty() && root.back() != L'\\' && root.back() != L'/') root += L'\\';
  Collect(root, L"", recursive, out);
  return out;
}

std::string ReadWholeFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) throw FileError(L"Не удалось открыть файл " + path, path);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(L"Ошибка чтения файла " + path, path);
  return data;
}

ZipTime FileZipTime(const std::wstring& path) {
  ZipTime time;
  WIN32_FILE_ATTRIBUTE_DATA data;
  FILETIME local;
  SYSTEMTIME system;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
      FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) &&
      FileTimeToSystemTime(&local, &system)) {
    time = {system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute, system.wSecond};
  }
  return time;
}

void WriteReplacing(const std::wstring& path, const std::function<void(std::ostream&)>& write) {
  const std::wstring temporary = path + L".~tmp";
  try {
    {
      std::ofstream out(std::filesystem::path(temporary), std::ios::binary | std::ios::trunc);
      if (!out) throw FileError(L"Не удалось создать файл " + path, path);
      write(out);
      out.flush();
      if (!out) throw FileError(L"Ошибка записи файла " + path, path);
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw FileError(L"Не удалось заменить файл " + path, path);
    }
  } catch (...) {
    DeleteFileW(temporary.c_str());
    throw;
  }
}

bool LooksLikeConfiguration(const std::wstring& path) {
  try {
    const std::string data = ReadWholeFile(path);
    return data.find("MainDataContDef") != std::string::npos;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace vedaris::onec
