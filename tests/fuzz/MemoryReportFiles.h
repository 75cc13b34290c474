#pragma once

// The files of an update folder and of an installation folder, held in memory for the report
// update targets.

#include <map>
#include <set>

#include "core/Error.h"
#include "execution/ReportUpdate.h"

namespace vedaris::fuzz {

class MemoryReportFiles : public ReportFiles {
 public:
  std::set<std::wstring> folders;
  std::map<std::wstring, std::string> files;
  std::set<std::wstring> unreadable;  // present, but reading fails
  int writes = 0;

  bool FolderExists(const std::wstring& path) const override {
    return folders.count(WithoutBackslash(path)) > 0;
  }
  bool FileExists(const std::wstring& path) const override { return files.count(path) > 0; }
  std::string ReadFile(const std::wstring& path) const override {
    const auto found = files.find(path);
    if (found == files.end() || unreadable.count(path) > 0) {
      throw FileError(L"Не удалось прочитать файл " + path, path);
    }
    return found->second;
  }
  void WriteFile(const std::wstring& path, std::string_view bytes) override {
    ++writes;
    files[path] = std::string(bytes);
  }

  static std::wstring WithoutBackslash(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
  }
};

}  // namespace vedaris::fuzz
