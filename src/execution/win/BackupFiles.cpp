#include "execution/win/BackupFiles.h"

#include <windows.h>

#include "core/Error.h"
#include "execution/win/WinFileSystem.h"
#include "platform/win/FileStream.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"

namespace vedaris {

namespace {

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Folders deep enough for any base; a deeper tree is not walked further.
constexpr int kMostFolderLevels = 32;

void CollectFiles(CopyFileSystem& fs, const std::wstring& root, const std::wstring& relative,
                  bool withFolders, int level, std::vector<std::wstring>& out) {
  std::vector<CopyFileSystem::Entry> entries;
  if (!fs.Find(root + relative, L"*", entries)) return;
  for (const CopyFileSystem::Entry& entry : entries) {
    if (!entry.folder) {
      out.push_back(relative + entry.name);
    } else if (withFolders && level < kMostFolderLevels && !entry.link &&
               !fs.IsLink(root + relative + entry.name)) {
      CollectFiles(fs, root, relative + entry.name + L"\\", withFolders, level + 1, out);
    }
  }
}

}  // namespace

std::optional<BackupFiles::Facts> WinBackupFiles::FactsOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return Facts{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
               Ticks(data.ftLastWriteTime)};
}

std::unique_ptr<RandomAccessFile> WinBackupFiles::Open(const std::wstring& path) {
  return OpenSharedRandomAccessFile(path);
}

std::vector<FolderFile> WinBackupFiles::FilesIn(const std::wstring& folder) {
  std::vector<FolderFile> files;
  WIN32_FIND_DATAW data;
  const FindHandle search(FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data,
                                               FindExSearchNameMatch, nullptr, 0));
  if (search.Get() == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.push_back({data.cFileName, Ticks(data.ftLastWriteTime)});
  } while (FindNextFileW(search.Get(), &data));
  return files;
}

std::vector<std::wstring> WinBackupFiles::FilesUnder(const std::wstring& folder, bool withFolders) {
  std::vector<std::wstring> files;
  CollectFiles(TheFileSystem(), folder, L"", withFolders, 0, files);
  return files;
}

void WinBackupFiles::Delete(const std::wstring& path) {
  // An archive the run wrote is no link; deleting one could reach what it points to (Wine).
  if (TheFileSystem().IsLink(path))
    throw FileError(L"Не удалось удалить файл \"" + path + L"\": это ссылка.", path);
  SystemFiles().Delete(path);
}

std::uint64_t FileSystemNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return Ticks(now);
}

}  // namespace vedaris
