#pragma once

// File copying: the copy action (ТипДействия 1) and the three file operations that the regulated
// report update uses as well. All of it works over CopyFileSystem, so the rules are tested on an
// in-memory file system and the Win32 file system is one thin implementation of it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionParams.h"
#include "execution/RunLog.h"

namespace vedaris {

// The file system as the copy operations use it. Paths are Windows paths; a folder path passed in
// ends with "\" where the operation says so.
class CopyFileSystem {
 public:
  struct Entry {
    std::wstring name;
    bool folder = false;
    bool link = false;  // a symbolic link or junction: removed itself, never entered
  };

  virtual ~CopyFileSystem() = default;
  virtual bool FolderExists(const std::wstring& path) = 0;
  virtual bool CreateFolder(const std::wstring& path) = 0;
  // Every entry of `folder` (ends with "\") whose name matches the file name pattern with * and ?,
  // of every attribute, "." and ".." left out. False when the search finds nothing at all.
  virtual bool Find(const std::wstring& folder, const std::wstring& pattern,
                    std::vector<Entry>& entries) = 0;
  // Copies one file, replacing a file of that name.
  virtual bool CopyOneFile(const std::wstring& from, const std::wstring& to) = 0;
  // True when the path itself is a symbolic link or junction.
  virtual bool IsLink(const std::wstring& path) = 0;
  // Clears read-only and the other attributes, then deletes the file; a link is deleted itself.
  // Neither ever reaches what a link points to: where the system cannot delete a link as a link
  // (Unix symbolic links under Wine), the link is left in place and the result is false.
  virtual bool DeleteOneFile(const std::wstring& path) = 0;
  // Removes an empty folder, or a folder link itself, under the same rule.
  virtual bool RemoveFolder(const std::wstring& path) = 0;
};

// A file mask cut into its literal sub-folder part (each folder ending with "\") and the pattern
// matched in that folder: ExtForms\*.ert gives ExtForms\ and *.ert.
struct FileMask {
  std::wstring subFolder;
  std::wstring pattern;
};
FileMask SplitFileMask(std::wstring_view mask);

// Counts (copy clear) or copies (copy set) every file directly in source + the mask's sub-folder
// that matches the mask's pattern into target + the same sub-folder, and returns how many matched.
// Copying creates the target folder, writes the file name into the status bar, steps the progress
// display and reports "Не найден каталог: ", "Ошибка создания каталога ", "Файл не найден: " and
// "Ошибка копирования" as level-2 failures that do not end the run. Counting writes nothing.
// An empty source names no folder: it is a missing folder, never the current one.
int CopyByMask(RunLog& log, CopyFileSystem& fs, std::wstring_view source, std::wstring_view target,
               std::wstring_view mask, bool copy);

// Creates the folder with all its missing parents; false as soon as one cannot be created.
bool ForceFolders(CopyFileSystem& fs, std::wstring_view path);

// Deletes the folder with everything in it, read-only files included; failures are not reported.
// A symbolic link or junction inside (or the folder itself being one) is removed as a link, or
// left in place where the system cannot remove it as one: what it points to is never touched.
// An empty path deletes nothing.
void DeleteTree(CopyFileSystem& fs, std::wstring_view folder);

// ExpandTemplates(text, interactive, caption) as the copy action calls it.
using TemplateExpansion = std::function<std::wstring(std::wstring_view text, bool interactive,
                                                     std::wstring_view caption)>;

// The copy action: source and targets from the action's templates, masks from Файлы (or the one
// file chosen through %ФАЙЛ), a counting pass for the progress maximum, then every mask into every
// target, with a pause point after every file, mask and target.
void RunCopyAction(const ActionParams& action, RunLog& log, CopyFileSystem& fs,
                   const TemplateExpansion& expand);

}  // namespace vedaris
