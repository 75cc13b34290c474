#include "execution/win/WinFileSystem.h"

#include <windows.h>

namespace vedaris {

namespace {

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

DWORD Attributes(const std::wstring& path) {
  return GetFileAttributesW(path.c_str());
}

}  // namespace

bool WinFileSystem::FolderExists(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinFileSystem::CreateFolder(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool WinFileSystem::Find(const std::wstring& folder, const std::wstring& pattern,
                         std::vector<Entry>& entries) {
  entries.clear();
  WIN32_FIND_DATAW data;
  // The basic information only (no short names) and large fetches: a folder of thousands of
  // files is read in few calls.
  FindHandle search(FindFirstFileExW((folder + pattern).c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search.Valid()) return false;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({std::wstring(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileW(search.Get(), &data));
  return true;
}

bool WinFileSystem::CopyOneFile(const std::wstring& from, const std::wstring& to) {
  // Windows refuses to replace a read-only file; Wine under a privileged user would replace it.
  // Refused alike everywhere, so a read-only file in a target is never overwritten.
  const DWORD target = Attributes(to);
  if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY)) return false;
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool WinFileSystem::IsLink(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool WinFileSystem::DeleteOneFile(const std::wstring& path) {
  // SetFileAttributesW would reach through a link to the file it points to: a link is deleted
  // as it is.
  if (!IsLink(path)) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path.c_str()) != 0;
}

bool WinFileSystem::RemoveFolder(const std::wstring& path) {
  return RemoveDirectoryW(path.c_str()) != 0;
}

WinFileSystem& TheFileSystem() {
  static WinFileSystem fileSystem;
  return fileSystem;
}

}  // namespace vedaris
