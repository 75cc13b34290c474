#include "platform/win/AppendFiles.h"

#include <windows.h>

#include <algorithm>

#include "core/Text.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"

namespace vedaris {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Where the folders that may be made begin: after "D:\" or after "\\server\share\".
std::size_t FirstMadeFolder(const std::wstring& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int parts = 0; parts < 2 && at < path.size(); ++parts) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      ++at;
    }
    return at;
  }
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return 3;
  return 0;
}

// Makes the folders of `path` that are missing, from the top down; "" or the reason of the first
// one that could not be made.
std::wstring MakeFolders(const std::wstring& path) {
  for (std::size_t at = FirstMadeFolder(path); at < path.size(); ++at) {
    if (!IsSeparator(path[at]) || at == 0 || IsSeparator(path[at - 1])) continue;
    const std::wstring folder = path.substr(0, at);
    if (SystemFiles().FolderExists(folder)) continue;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return L"не удалось создать папку " + folder + L": " + SystemErrorText(GetLastError());
  }
  return {};
}

class WinAppendFile : public AppendFile {
 public:
  explicit WinAppendFile(HANDLE file) : file_(file) {}

  bool Append(std::string_view bytes, std::wstring& reason) override {
    while (!bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
      DWORD written = 0;
      if (!WriteFile(file_.Get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
        reason = SystemErrorText(GetLastError());
        return false;
      }
      bytes.remove_prefix(written);
    }
    // On the disk before the next step runs: a run killed meanwhile keeps this line.
    if (!FlushFileBuffers(file_.Get())) {
      reason = SystemErrorText(GetLastError());
      return false;
    }
    return true;
  }

 private:
  KernelHandle file_;
};

}  // namespace

OpenedAppendFile WinAppendFiles::Open(const std::wstring& path, bool mustBeNew) {
  OpenedAppendFile result;
  result.reason = MakeFolders(path);
  if (!result.reason.empty()) return result;
  // FILE_APPEND_DATA without FILE_WRITE_DATA: the system puts every write at the end.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            mustBeNew ? CREATE_NEW : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (mustBeNew && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)) {
      result.status = AppendOpenStatus::AlreadyExists;
      result.reason.clear();
      return result;
    }
    result.reason = SystemErrorText(code);
    return result;
  }
  auto opened = std::make_unique<WinAppendFile>(file);
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) {
    result.reason = SystemErrorText(GetLastError());
    return result;
  }
  result.status = AppendOpenStatus::Opened;
  result.wasEmpty = size.QuadPart == 0;
  result.file = std::move(opened);
  return result;
}

WinAppendFiles& SystemAppendFiles() {
  static WinAppendFiles files;
  return files;
}

}  // namespace vedaris
