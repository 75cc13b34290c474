#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/Files.h"

namespace vedaris {

// Files held in memory, for tests. Paths compare without letter case, as on Windows; a folder
// exists while a file lies somewhere below it. A path (or a folder prefix such as "C:\ro\") can
// be made to refuse writing or deleting.
class MemoryFiles : public Files {
 public:
  bool Exists(const std::wstring& path) override;
  bool FolderExists(const std::wstring& path) override;
  std::string ReadAll(const std::wstring& path) override;
  void WriteAtomically(const std::wstring& path, std::string_view bytes) override;
  void Delete(const std::wstring& path) override;

  void Put(const std::wstring& path, std::string bytes);
  // The bytes of a file, or "" when there is none.
  std::string Get(const std::wstring& path) const;
  // Writes and deletes of every path that starts with `prefix` fail.
  void RefuseChangesUnder(const std::wstring& prefix);
  std::size_t Count() const { return files_.size(); }
  int writes = 0;  // successful WriteAtomically calls

 private:
  bool Refused(const std::wstring& path) const;

  std::map<std::wstring, std::string> files_;  // upper-cased path -> bytes
  std::set<std::wstring> refused_;             // upper-cased prefixes
};

}  // namespace vedaris
