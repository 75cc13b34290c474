#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris::e2e {

// Folder of the running test program (build/<build>/bin\), ending with "\". The programs under
// test are built beside it.
std::wstring TestBinFolder();
// build/<build>\ : the parent of the bin folder, where the tests keep their program folders and
// screenshots.
std::wstring BuildFolder();

// Today's local date as the program's %ДАТА% gives it in file names: yyyymmdd.
std::wstring Today();

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Removes the folder with everything in it (if any) and makes it again, empty. False on failure.
bool MakeFreshFolder(const std::wstring& folder);
bool RemoveFolder(const std::wstring& folder);
bool MakeFolders(const std::wstring& folder);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);
// The names of the files (not the folders) right in the folder, sorted; none when it is missing.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder);

// `share` as CreateFileW takes it: by default others may read, write and delete the file meanwhile;
// 0 reads it only when nobody else has it open.
std::optional<std::string> ReadBytes(const std::wstring& path,
                                     DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                   FILE_SHARE_DELETE);
bool WriteBytes(const std::wstring& path, const std::string& bytes);

// Text files as the program reads and writes them: code page 1251, lines as they stand.
bool WriteCp1251File(const std::wstring& path, std::wstring_view text);
std::optional<std::wstring> ReadCp1251File(const std::wstring& path);

}  // namespace vedaris::e2e
