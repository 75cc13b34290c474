#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vedaris {

// A file that only grows, for the run's log: every piece goes to its end and to the disk at once,
// so a run that is killed leaves everything up to its last line. Nothing here throws: a log that
// cannot be written must never stop the run it describes.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  virtual ~AppendFile() = default;

  // Appends the bytes at the file's end and flushes them to the disk. False with the system's
  // reason in `reason` when they could not all be written.
  virtual bool Append(std::string_view bytes, std::wstring& reason) = 0;
};

enum class AppendOpenStatus {
  Opened,
  AlreadyExists,  // a new file was asked for and one is there
  Failed,
};

struct OpenedAppendFile {
  AppendOpenStatus status = AppendOpenStatus::Failed;
  std::unique_ptr<AppendFile> file;  // when Opened
  bool wasEmpty = false;             // when Opened: new, or of no bytes
  std::wstring reason;               // when Failed: the system's reason
};

// Two implementations: the Windows file system (platform/win/AppendFiles.h) and files held in
// memory for tests (platform/MemoryAppendFiles.h).
class AppendFiles {
 public:
  AppendFiles() = default;
  AppendFiles(const AppendFiles&) = delete;
  AppendFiles& operator=(const AppendFiles&) = delete;
  virtual ~AppendFiles() = default;

  // Opens the file for appending, making its folder (and the folders above) when missing.
  // `mustBeNew`: only a file that does not exist yet is made, and an existing one gives
  // AlreadyExists; otherwise an existing file is appended to and a missing one made.
  virtual OpenedAppendFile Open(const std::wstring& path, bool mustBeNew) = 0;
};

}  // namespace vedaris
