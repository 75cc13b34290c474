#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/onec/portable/OnecZip.h"

namespace vedaris::onec {

// The information base the stand-in was started on, and what the Configurator has loaded into
// it but not yet saved.
struct Session {
  HWND mainWindow = nullptr;
  std::wstring baseDir;  // ends with "\"
  std::wstring title;    // the registered title, else the folder
  // A configuration file loaded or merged and waiting for "save configuration"; empty when none.
  std::wstring pendingConfiguration;
  std::wstring pendingFrom;  // "load" or "merge"
};

// The title under which the base folder is registered for this user (HKEY_CURRENT_USER,
// Software\1C\1Cv7\7.7\Titles, value name = folder, data = title), or empty text.
std::wstring RegisteredTitle(const std::wstring& baseDir);

bool FolderExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
std::wstring FullPath(const std::wstring& path);
std::wstring FolderOf(const std::wstring& path);  // with the trailing "\"

// Files of the folder, relative paths with "\" between folders, sorted by name within a folder.
std::vector<std::wstring> ListFiles(const std::wstring& folder, bool recursive);

// Throws vedaris::FileError naming the file.
std::string ReadWholeFile(const std::wstring& path);
ZipTime FileZipTime(const std::wstring& path);

// Writes the file through a temporary file beside it and then replaces the old one in one step,
// so a failed write leaves the old file as it was. Throws vedaris::FileError.
void WriteReplacing(const std::wstring& path, const std::function<void(std::ostream&)>& write);

// Whether the file holds a 1C:Enterprise 7.7 configuration (carries its main data marker).
bool LooksLikeConfiguration(const std::wstring& path);

}  // namespace vedaris::onec
