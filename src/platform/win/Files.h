#pragma once

#include <string>

#include "platform/Files.h"

namespace vedaris {

// The Windows file system. A write goes into "<target>.<unique>.tmp" beside the target, is
// flushed to the disk and then moved over the target with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), so the target is either the old file or
// the new one, never a part of either.
class WinFiles : public Files {
 public:
  bool Exists(const std::wstring& path) override;
  bool FolderExists(const std::wstring& path) override;
  std::string ReadAll(const std::wstring& path) override;
  void WriteAtomically(const std::wstring& path, std::string_view bytes) override;
  void Delete(const std::wstring& path) override;
};

// The program's files.
WinFiles& SystemFiles();

// The system's text for a Windows error code (FormatMessageW), without the final line break;
// "ошибка N" when the system has none.
std::wstring SystemErrorText(unsigned long code);

}  // namespace vedaris
