#include "platform/MemoryAppendFiles.h"

#include "core/Text.h"

namespace vedaris {

namespace {

class MemoryAppendFile : public AppendFile {
 public:
  MemoryAppendFile(MemoryFiles& files, std::wstring path, int appendsLeft)
      : files_(files), path_(std::move(path)), appendsLeft_(appendsLeft) {}

  bool Append(std::string_view bytes, std::wstring& reason) override {
    if (appendsLeft_ == 0) {
      reason = L"Недостаточно места на диске.";
      return false;
    }
    if (appendsLeft_ > 0) --appendsLeft_;
    files_.Put(path_, files_.Get(path_) + std::string(bytes));
    return true;
  }

 private:
  MemoryFiles& files_;
  std::wstring path_;
  int appendsLeft_;
};

}  // namespace

OpenedAppendFile MemoryAppendFiles::Open(const std::wstring& path, bool mustBeNew) {
  OpenedAppendFile result;
  const std::wstring upper = UpperCase(path);
  for (const std::wstring& prefix : refused_) {
    if (upper.starts_with(prefix)) {
      result.reason = L"Отказано в доступе.";
      return result;
    }
  }
  const bool exists = files_.Exists(path);
  if (exists && mustBeNew) {
    result.status = AppendOpenStatus::AlreadyExists;
    return result;
  }
  if (!exists) files_.Put(path, std::string());
  result.status = AppendOpenStatus::Opened;
  result.wasEmpty = files_.Get(path).empty();
  result.file = std::make_unique<MemoryAppendFile>(files_, path, appendsBeforeFailure);
  ++opened;
  return result;
}

void MemoryAppendFiles::RefuseUnder(const std::wstring& prefix) {
  refused_.insert(UpperCase(prefix));
}

}  // namespace vedaris
