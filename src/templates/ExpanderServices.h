#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bases/BaseSelection.h"
#include "bases/CfgReader.h"

namespace vedaris {

// What the template expander needs from the world outside it: the clock, the system's folders and
// names, the folder and file dialogs, the registered bases and the base selection window, and the
// reader of configuration files. Each is a small interface so that the expander runs the same way
// under tests with scripted answers as in the program with real windows. A service that is not
// installed (a null pointer in ExpanderServices) answers as a failed query or a cancelled dialog.

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;  // local time
};

// The system queries are made into buffers of this many characters, the terminating zero
// included, so a value of more than kSystemValueBufferChars - 1 characters does not fit.
inline constexpr int kSystemValueBufferChars = 128;

enum class SystemValueKind {
  TempFolder,     // GetTempPath: ends with "\"
  SystemFolder,   // GetSystemDirectory
  WindowsFolder,  // GetWindowsDirectory
  UserName,       // GetUserName
  ComputerName,   // GetComputerName
};

class SystemValues {
 public:
  virtual ~SystemValues() = default;
  // The value exactly as the system reports it, or nullopt when the query fails (a value that
  // does not fit the buffer is a failed query).
  virtual std::optional<std::wstring> Query(SystemValueKind kind) = 0;
  // The full path of the program's own executable file.
  virtual std::wstring ExecutablePath() = 0;
  // The 1C:Enterprise executable as 1C:Enterprise registers it under HKEY_LOCAL_MACHINE, or
  // nullopt when it is not registered (see FindOneCExecutable in templates/OneCPath.h).
  virtual std::optional<std::wstring> OneCExecutable() = 0;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The folder choice: opens on `startFolder` (ignored when it does not exist any more). The
  // chosen folder as the dialog gives it, or nullopt when the user cancels.
  virtual std::optional<std::wstring> ChooseFolder(const std::wstring& title,
                                                   const std::wstring& startFolder) = 0;
  // A file-open dialog; `filter` is a list of description and mask pairs joined by "|" (several
  // masks of one pair joined by ";"), empty for none. The file need not exist.
  virtual std::optional<std::wstring> ChooseFile(const std::wstring& title,
                                                 const std::wstring& filter,
                                                 const std::wstring& initialFile) = 0;
};

// The registered bases (RegisteredBases) and the selection window as the base templates drive it
// (BaseSelectionWindow) are the selection service's, in bases/BaseSelection.h.

// The configuration name and release of a configuration file (ReadCfgInfo of bases/CfgReader.h):
// both empty when the file is missing or empty; a file that exists but cannot be read raises the
// reader's FileError.
class ConfigurationReader {
 public:
  virtual ~ConfigurationReader() = default;
  virtual CfgInfo ReadCfgInfo(const std::wstring& file) = 0;
};

// The services the expander uses; none is owned. Install the program's set once at start
// (InstallExpanderServices in templates/Expander.h).
struct ExpanderServices {
  Clock* clock = nullptr;
  SystemValues* system = nullptr;
  FileDialogs* dialogs = nullptr;
  RegisteredBases* bases = nullptr;
  BaseSelectionWindow* baseWindow = nullptr;
  ConfigurationReader* configurations = nullptr;
};

}  // namespace vedaris
