/*
 * Forwards the folder test to TheFileSystem and the file test, reads and writes to SystemFiles,
 * keeping no state of its own, so one instance can serve many callers.
 */
#include "execution/win/ReportFiles.h"

#include "execution/win/WinFileSystem.h"
#include "platform/win/Files.h"

namespace vedaris {

bool WinReportFiles::FolderExists(const std::wstring& path) const {
  return TheFileSystem().FolderExists(path);
}

bool WinReportFiles::FileExists(const std::wstring& path) const {
  return SystemFiles().Exists(path);
}

std::string WinReportFiles::ReadFile(const std::wstring& path) const {
  return SystemFiles().ReadAll(path);
}

void WinReportFiles::WriteFile(const std::wstring& path, std::string_view bytes) {
  SystemFiles().WriteAtomically(path, bytes);
}

}  // namespace vedaris
