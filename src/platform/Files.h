#pragma once

#include <string>
#include <string_view>

namespace vedaris {

// Whole-file access for the settings file, and the one way the program asks whether a file or a
// folder is there. Two implementations: the Windows file system (platform/win/Files.h) and files
// held in memory for tests (platform/MemoryFiles.h).
// Failures throw FileError with a Russian message that names the file and gives the system's
// reason; FileError::Path() is the file asked for.
class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  virtual ~Files() = default;

  // True when a file (not a folder) exists at the path; an empty path names none.
  virtual bool Exists(const std::wstring& path) = 0;
  // True when a folder exists at the path, with or without its final "\"; an empty path names
  // none (never the current folder).
  virtual bool FolderExists(const std::wstring& path) = 0;
  // The whole file as bytes.
  virtual std::string ReadAll(const std::wstring& path) = 0;
  // Replaces the file with `bytes` in one step: the data goes into a temporary file in the same
  // folder, which then takes the target's place. On any failure the old file is as it was and no
  // temporary file stays behind.
  virtual void WriteAtomically(const std::wstring& path, std::string_view bytes) = 0;
  // Deletes the file; a file that is not there is no error.
  virtual void Delete(const std::wstring& path) = 0;
};

}  // namespace vedaris
