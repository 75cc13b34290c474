#pragma once

#include <set>
#include <string>

#include "platform/AppendFiles.h"
#include "platform/MemoryFiles.h"

namespace vedaris {

// Appendable files held in the in-memory files of the tests, so the same files answer Exists and
// ReadAll. A path or a folder prefix can be made to refuse opening; a file can be made to fail
// after a number of appends, as a disk that fills up.
class MemoryAppendFiles : public AppendFiles {
 public:
  explicit MemoryAppendFiles(MemoryFiles& files) : files_(files) {}

  OpenedAppendFile Open(const std::wstring& path, bool mustBeNew) override;

  // Opening any path that starts with `prefix` fails.
  void RefuseUnder(const std::wstring& prefix);
  // Every file opened from now on takes this many appends, and fails the ones after; -1: no limit.
  int appendsBeforeFailure = -1;
  int opened = 0;  // successful Open calls

 private:
  MemoryFiles& files_;
  std::set<std::wstring> refused_;  // upper-cased prefixes
};

}  // namespace vedaris
