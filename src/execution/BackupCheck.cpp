#include "execution/BackupCheck.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"
#include "execution/ArchiveCheck.h"

namespace vedaris {

namespace {

constexpr int kProgressSteps = 100;

bool HasFolder(const std::wstring& mask) {
  return mask.find_first_of(L"\\/") != std::wstring::npos;
}

// A path as comparisons of paths see it: upper case, "\" between folders.
std::wstring ComparablePath(std::wstring_view path) {
  std::wstring text = UpperCase(path);
  std::replace(text.begin(), text.end(), L'/', L'\\');
  return text;
}

// The archive read end to end, with the progress display and the pause point after each block.
ArchiveCheckResult ReadArchive(const BackupCheck& check, RandomAccessFile& file, RunLog& log) {
  ArchiveCheckOptions options;
  options.password = check.password;
  if (check.blockSize > 0) options.blockSize = check.blockSize;
  int shown = -1;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    const int position =
        total == 0 ? kProgressSteps : static_cast<int>(done * kProgressSteps / total);
    if (position != shown) {
      shown = position;
      log.SetProgress(position, kProgressSteps);
    }
    log.ProcessMessages();
    return !log.PausePoint();
  };
  log.SetStatusText(kCheckingArchiveStatus);
  log.SetProgress(0, kProgressSteps);
  struct StatusCleared {
    RunLog& log;
    ~StatusCleared() {
      log.SetStatusText(L"");
      log.EraseProgress();
    }
  } cleared{log};
  return CheckArchive(file, options);
}

// The base files the masks name that the archive lacks; the archive itself is none of them.
std::vector<std::wstring> MissingBaseFiles(const BackupCheck& check, BackupFiles& files,
                                           const std::vector<std::wstring>& archiveNames) {
  const bool withFolders = std::any_of(check.masks.begin(), check.masks.end(), HasFolder);
  std::vector<std::wstring> baseFiles = files.FilesUnder(check.baseFolder, withFolders);
  const std::wstring archive = ComparablePath(check.archive);
  std::erase_if(baseFiles, [&](const std::wstring& file) {
    return ComparablePath(check.baseFolder + file) == archive;
  });
  return FilesMissingFromArchive(archiveNames, baseFiles, check.masks);
}

void DeleteOldArchives(const BackupCheck& check, BackupFiles& files, RunLog& log) {
  if (check.keep <= 0 || check.family.empty()) return;
  const std::wstring folder = FolderPart(check.archive);
  for (const std::wstring& name :
       ArchivesToDelete(check.family, check.archive, files.FilesIn(folder), check.keep)) {
    const std::wstring path = folder + name;
    try {
      files.Delete(path);
      log.AddStepLine(2, OldArchiveDeletedLine(path));
    } catch (const FileError&) {
      log.ReportFailure(2, OldArchiveNotDeletedLine(path), false);
    }
  }
}

BackupCheckOutcome Failed(RunLog& log, const std::wstring& line) {
  log.ReportFailure(2, line, false);
  return BackupCheckOutcome::kFailed;
}

}  // namespace

std::wstring OldArchiveDeletedLine(const std::wstring& file) {
  return L"Удален старый архив: " + file;
}

std::wstring OldArchiveNotDeletedLine(const std::wstring& file) {
  return L"Не удалось удалить старый архив: " + file;
}

BackupCheckOutcome CheckBackup(const BackupCheck& check, BackupFiles& files, RunLog& log) {
  log.AddStepLine(2, kArchiveCheckLine);
  const std::wstring& archive = check.archive;
  const std::optional<BackupFiles::Facts> facts = files.FactsOf(archive);
  if (!facts) return Failed(log, ArchiveMissingLine(archive));
  if (facts->written + kWriteTimeSlack < check.before)
    return Failed(log, ArchiveNotUpdatedLine(archive));
  if (facts->size <= kEmptyZipSize) {
    const std::wstring size = IntToText(static_cast<long long>(facts->size));
    return Failed(log, ArchiveDamagedLine(archive, L"архив пуст (" + size + L" байт)"));
  }

  ArchiveCheckResult result;
  try {
    const std::unique_ptr<RandomAccessFile> file = files.Open(archive);
    if (!file) return Failed(log, ArchiveMissingLine(archive));
    result = ReadArchive(check, *file, log);
  } catch (const FileError& e) {
    return Failed(log, ArchiveDamagedLine(archive, e.Message()));
  }
  switch (result.verdict) {
    case ArchiveCheckResult::Verdict::kStopped:
      return BackupCheckOutcome::kStopped;
    case ArchiveCheckResult::Verdict::kDamaged:
      return Failed(log, ArchiveDamagedLine(archive, result.detail));
    case ArchiveCheckResult::Verdict::kOk:
      break;
  }
  if (check.save) {
    const std::vector<std::wstring> missing = MissingBaseFiles(check, files, result.names);
    for (const std::wstring& name : missing)
      log.ReportFailure(2, FileNotInArchiveLine(name), false);
    if (!missing.empty()) return BackupCheckOutcome::kFailed;
  }
  log.AddStepLine(2, ArchiveOkLine(result.files, result.archiveBytes));
  DeleteOldArchives(check, files, log);
  return BackupCheckOutcome::kOk;
}

std::wstring ResolvedArchivePath(const std::wstring& name, const std::wstring& workingFolder) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const bool drive = name.size() >= 2 && name[1] == L':';
  if (drive && name.size() >= 3 && separator(name[2])) return name;
  if (name.size() >= 2 && separator(name[0]) && separator(name[1])) return name;
  if (drive) return name.substr(0, 2) + L"\\" + name.substr(2);
  if (!name.empty() && separator(name[0])) {
    // The root of the working folder's drive.
    if (workingFolder.size() >= 2 && workingFolder[1] == L':')
      return workingFolder.substr(0, 2) + name;
    return name;
  }
  return WithTrailingBackslash(workingFolder) + name;
}

}  // namespace vedaris
