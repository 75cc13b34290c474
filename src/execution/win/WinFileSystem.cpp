#include "execution/win/WinFileSystem.h"

#include <windows.h>

#include <string>

#include "core/Text.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"

namespace vedaris {

namespace {

DWORD Attributes(const std::wstring& path) {
  return GetFileAttributesW(path.c_str());
}

// The path that the system reaches when it opens `path` itself, without following a link
// (FILE_FLAG_OPEN_REPARSE_POINT), in its final form; empty when it cannot be told.
std::wstring FinalPath(const std::wstring& path) {
  const KernelHandle handle(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) return L"";
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.Get(), text.data(),
                                                   static_cast<DWORD>(text.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return L"";
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);  // the size it needs, the terminating zero included
  }
}

// What deleting `path` would reach. Windows opens a symbolic link or junction itself and deletes
// the link. Wine opens what a Unix symbolic link points to even when asked not to: DeleteFileW
// deletes the file the link names, SetFileAttributesW changes it, and RemoveDirectoryW removes
// the folder it names when that is empty, while the link stays (measured, Wine 8). There a link
// to a file shows as a plain file (attributes 0x20) and a link to a folder as 0x410. Opened, such
// a path comes out as the place it points to: its final path is not its folder's final path
// followed by its own name.
enum class Reach {
  Itself,     // a file or folder, or a link that the system deletes as a link
  Elsewhere,  // opening it reaches what a link points to: it must not be deleted or changed
};

Reach ReachOf(const std::wstring& path) {
  std::wstring bare = path;
  while (bare.size() > 1 && bare.back() == L'\\') bare.pop_back();
  const std::wstring name = FileNamePart(bare);
  if (name.empty() || name == L"." || name == L"..") return Reach::Itself;
  const std::wstring own = FinalPath(bare);
  const std::wstring folder = FinalPath(FolderPart(bare));
  if (own.empty() || folder.empty()) return Reach::Itself;  // the attributes answer alone
  return EqualsNoCase(own, WithTrailingBackslash(folder) + name) ? Reach::Itself
                                                                : Reach::Elsewhere;
}

}  // namespace

bool WinFileSystem::FolderExists(const std::wstring& path) {
  return SystemFiles().FolderExists(path);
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
  if (!search) return false;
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
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || ReachOf(path) == Reach::Elsewhere;
}

bool WinFileSystem::DeleteOneFile(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (ReachOf(path) == Reach::Elsewhere) return false;  // a link that only Wine's rules reach
  // SetFileAttributesW would reach through a link to the file it points to: a link is deleted
  // as it is.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  return DeleteFileW(path.c_str()) != 0;
}

bool WinFileSystem::RemoveFolder(const std::wstring& path) {
  if (ReachOf(path) == Reach::Elsewhere) return false;
  return RemoveDirectoryW(path.c_str()) != 0;
}

WinFileSystem& TheFileSystem() {
  static WinFileSystem fileSystem;
  return fileSystem;
}

}  // namespace vedaris
