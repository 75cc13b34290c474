#pragma once

#include "execution/ReportUpdate.h"

namespace vedaris {

// The report update's text files on the Windows file system: whole-file reads, and writes that
// replace a file in one step (a ver.id or rplist.txt is never left half written).
class WinReportFiles : public ReportFiles {
 public:
  bool FolderExists(const std::wstring& path) const override;
  bool FileExists(const std::wstring& path) const override;
  std::string ReadFile(const std::wstring& path) const override;
  void WriteFile(const std::wstring& path, std::string_view bytes) override;
};

}  // namespace vedaris
