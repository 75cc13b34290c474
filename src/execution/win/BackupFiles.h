#pragma once

// The backup check's files on the Windows file system (execution/BackupCheck.h): the archive's
// size and last write, the archive opened for reads at any offset without denying others
// (OpenSharedRandomAccessFile), the folder listings of retention and of the save's masks, and the
// deletion of old archives through the program's Files (WinFiles::Delete).

#include <cstdint>

#include "execution/BackupCheck.h"

namespace vedaris {

class WinBackupFiles : public BackupFiles {
 public:
  std::optional<Facts> FactsOf(const std::wstring& path) override;
  std::unique_ptr<RandomAccessFile> Open(const std::wstring& path) override;
  std::vector<FolderFile> FilesIn(const std::wstring& folder) override;
  std::vector<std::wstring> FilesUnder(const std::wstring& folder, bool withFolders) override;
  void Delete(const std::wstring& path) override;
};

// The file system's clock now (GetSystemTimeAsFileTime): the time, in 100 ns ticks since 1601 in
// UTC, that a file written now gets as its last write, which is what the check compares it with.
std::uint64_t FileSystemNow();

}  // namespace vedaris
