#include "platform/MemoryFiles.h"

#include "core/Error.h"
#include "core/Text.h"

namespace vedaris {

bool MemoryFiles::Exists(const std::wstring& path) {
  return files_.contains(UpperCase(path));
}

bool MemoryFiles::FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const std::wstring folder = WithTrailingBackslash(UpperCase(path));
  const auto below = files_.lower_bound(folder);
  return below != files_.end() && below->first.starts_with(folder);
}

std::string MemoryFiles::ReadAll(const std::wstring& path) {
  const auto found = files_.find(UpperCase(path));
  if (found == files_.end()) {
    throw FileError(L"Не удалось прочитать файл \"" + path + L"\": файл не найден.", path);
  }
  return found->second;
}

void MemoryFiles::WriteAtomically(const std::wstring& path, std::string_view bytes) {
  if (Refused(path)) {
    throw FileError(L"Не удалось записать файл \"" + path + L"\": отказано в доступе.", path);
  }
  files_[UpperCase(path)] = std::string(bytes);
  ++writes;
}

void MemoryFiles::Delete(const std::wstring& path) {
  if (!Exists(path)) return;
  if (Refused(path)) {
    throw FileError(L"Не удалось удалить файл \"" + path + L"\": отказано в доступе.", path);
  }
  files_.erase(UpperCase(path));
}

void MemoryFiles::Put(const std::wstring& path, std::string bytes) {
  files_[UpperCase(path)] = std::move(bytes);
}

std::string MemoryFiles::Get(const std::wstring& path) const {
  const auto found = files_.find(UpperCase(path));
  return found == files_.end() ? std::string() : found->second;
}

void MemoryFiles::RefuseChangesUnder(const std::wstring& prefix) {
  refused_.insert(UpperCase(prefix));
}

bool MemoryFiles::Refused(const std::wstring& path) const {
  const std::wstring upper = UpperCase(path);
  for (const std::wstring& prefix : refused_) {
    if (upper.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace vedaris
