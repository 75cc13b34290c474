#pragma once

// The backup's own check, once the Configurator has said that it saved or unloaded a base: the
// archive it was asked for must be there, written during the step, a ZIP that reads end to end
// (ArchiveCheck.h) and, for a save, hold every base file that a mask of Файлы names. Only then are
// the older archives beyond ХранитьАрхивов deleted (ArchiveRetention.h). The check writes its own
// lines and reports what it finds as failures that do not end the run: the next bases are still
// backed up, and the run's exit code tells that one of them failed.
//
// How the backup step calls it, after the Configurator's closing message is answered:
//
//   BackupCheck check;
//   check.archive = the archive asked for, as a full path;
//   check.before = FileSystemNow() taken before the dialog got its first command; ...
//   if (CheckBackup(check, files, log) == BackupCheckOutcome::kStopped) return false;  // abort

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "execution/ArchiveRetention.h"
#include "execution/RunLog.h"
#include "platform/FileStream.h"

namespace vedaris {

// The files as the check sees them. The program's are the Windows file system's
// (execution/win/BackupFiles.h); tests give files in memory.
class BackupFiles {
 public:
  struct Facts {
    std::uint64_t size = 0;
    std::uint64_t written = 0;  // last write, in the 100 ns ticks of the file system's clock
  };

  virtual ~BackupFiles() = default;
  // A file's size and last write; none when there is no file (a folder is none).
  virtual std::optional<Facts> FactsOf(const std::wstring& path) = 0;
  // Opens it for reads at any offset: null when it is not there, FileError when it cannot be
  // opened; reads that fail throw FileError.
  virtual std::unique_ptr<RandomAccessFile> Open(const std::wstring& path) = 0;
  // The files directly in `folder` (ends with "\") with their last writes; none when it cannot be
  // read.
  virtual std::vector<FolderFile> FilesIn(const std::wstring& folder) = 0;
  // The files of `folder` as paths relative to it, "\" between folders, those in its folders too
  // when `withFolders` (never through a link); none when it cannot be read.
  virtual std::vector<std::wstring> FilesUnder(const std::wstring& folder, bool withFolders) = 0;
  // Deletes a file; FileError when it cannot be deleted.
  virtual void Delete(const std::wstring& path) = 0;
};

// A file written during the step may carry a last write up to this much before the moment taken
// before the step (100 ns ticks): the file system keeps its times in steps (FAT in 2 s, NTFS in
// 100 ns) and may round a time down to its step.
inline constexpr std::uint64_t kWriteTimeSlack = 2 * 10'000'000ull;

// The step line, the status text while the check runs, and the lines of retention.
inline constexpr const wchar_t* kCheckingArchiveStatus = L"Проверка архива...";
std::wstring OldArchiveDeletedLine(const std::wstring& file);  // "Удален старый архив: <файл>"
std::wstring OldArchiveNotDeletedLine(const std::wstring& file);  // "Не удалось удалить ..."

struct BackupCheck {
  std::wstring archive;      // the archive the Configurator was asked for, a full path
  std::uint64_t before = 0;  // the file system's clock before the dialog got any command
  std::wstring password;     // ПарольНаАрхив of an unload; it goes into the check only
  // A save: the base's folder (ends with "\") and the masks of Файлы as the dialog got them.
  bool save = false;
  std::wstring baseFolder;
  std::vector<std::wstring> masks;
  // Retention: the archive family for this base (a full path, ArchiveFamily after the base's
  // expansion; "" for none) and ХранитьАрхивов (0 or less: keep all).
  std::wstring family;
  int keep = 0;
  std::size_t blockSize = 0;  // the check's read block; 0 for kArchiveBlockSize
};

enum class BackupCheckOutcome {
  kOk,      // "Архив в порядке", and the old archives were dealt with
  kFailed,  // a failure line said what is wrong; nothing was deleted
  kStopped  // the run was aborted during the check: no line, nothing deleted
};

// Writes "Проверка архива" (level 2), checks, and writes "Архив в порядке (файлов: N, размер:
// S МБ)" or the failures (not fatal): "Архив не найден: <файл>", "Архив не обновлен: <файл>",
// "Архив поврежден: <файл>: <что именно>" or, for each base file a mask names and the archive
// lacks, "В архиве нет файла <имя>". After a sound check the archives beyond `keep` are deleted
// through `files`, each with its line, a file that cannot be deleted with a failure line (not
// fatal). While the archive is read the status bar says "Проверка архива..." with the progress
// display, and every block ends with the window messages and a pause point.
BackupCheckOutcome CheckBackup(const BackupCheck& check, BackupFiles& files, RunLog& log);

// The name of the archive as the Configurator resolves it: a full path ("C:\..." or "\\server\...")
// as it is; one relative to a drive's root ("\Архивы\a.zip") on the drive of `workingFolder`;
// "D:a.zip" in the root of that drive; any other relative to `workingFolder`, the Configurator's
// working folder (ends with "\").
std::wstring ResolvedArchivePath(const std::wstring& name, const std::wstring& workingFolder);

}  // namespace vedaris
