#pragma once

#include "execution/FileCopy.h"

namespace vedaris {

// The file copy operations on the Windows file system: one FindFirstFileExW search per folder
// and mask, one CopyFileW per file. A link is told by its attributes and, for the Unix symbolic
// links that Wine shows as plain files and folders, by where opening it leads.
class WinFileSystem : public CopyFileSystem {
 public:
  bool FolderExists(const std::wstring& path) override;
  bool CreateFolder(const std::wstring& path) override;
  bool Find(const std::wstring& folder, const std::wstring& pattern,
            std::vector<Entry>& entries) override;
  bool CopyOneFile(const std::wstring& from, const std::wstring& to) override;
  bool IsLink(const std::wstring& path) override;
  bool DeleteOneFile(const std::wstring& path) override;
  bool RemoveFolder(const std::wstring& path) override;
};

// The process-wide instance the copy action and the report update use.
WinFileSystem& TheFileSystem();

}  // namespace vedaris
