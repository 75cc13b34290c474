#include "execution/ReportUpdate.h"

#include <algorithm>

#include "core/Cp1251.h"
#include "core/Error.h"
#include "core/Text.h"
#include "execution/LaunchParams.h"

namespace vedaris {

namespace {

std::vector<std::wstring> ReadLines(const ReportFiles& files, const std::wstring& path) {
  return TextLines(DecodeCp1251(files.ReadFile(path)));
}

std::wstring FirstLine(const ReportFiles& files, const std::wstring& path) {
  std::vector<std::wstring> lines = ReadLines(files, path);
  return lines.empty() ? std::wstring() : lines.front();
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsBlank(std::wstring_view line) {
  for (wchar_t c : line) {
    if (c > L' ') return false;
  }
  return true;
}

}  // namespace

std::vector<std::wstring> TextLines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) {
    text += line;
    text += L"\r\n";
  }
  return text;
}

LoadList ParseLoadList(std::wstring_view text) {
  LoadList list;
  for (const std::wstring& raw : TextLines(text)) {
    std::wstring line = Trim(raw);
    if (line.size() < 2) continue;
    if (StartsWith(line, L"//")) {
      list.comment = Trim(std::wstring_view(line).substr(2));
      continue;
    }
    std::size_t separator = line.find(L';');
    if (separator == std::wstring::npos) continue;
    ReportEntry entry{line.substr(0, separator), line.substr(separator + 1)};
    // A line without a file name names nothing that could be installed.
    if (entry.fileName.empty() || EqualsNoCase(entry.fileName, kServiceProgram)) continue;
    list.reports.push_back(std::move(entry));
  }
  return list;
}

std::wstring LoadReportList(const ReportFiles& files, std::wstring_view folder,
                            ReportUpdate& update) {
  if (!files.FolderExists(std::wstring(folder)))
    return L"Каталог " + std::wstring(folder) + L" не найден!";
  const std::wstring root = WithTrailingBackslash(folder);
  const std::wstring versionPath = root + kVersionFile;
  const std::wstring listPath = root + kLoadListFile;
  if (!files.FileExists(versionPath)) return L"Не найден файл " + versionPath + L"!";
  if (!files.FileExists(listPath)) return L"Не найден файл " + listPath + L"!";

  ReportUpdate loaded;
  try {
    LoadList list = ParseLoadList(DecodeCp1251(files.ReadFile(listPath)));
    if (list.reports.empty()) return report_text::kEmptyList;
    loaded.reports = std::move(list.reports);
    loaded.description = std::move(list.comment);
    loaded.reportVersion = FirstLine(files, versionPath);
  } catch (const Error& error) {
    // A file that is there but cannot be read fails the update like a missing one.
    return error.Message();
  }
  if (loaded.reportVersion.size() < kVersionLength) return report_text::kNoVersion;
  loaded.periodText = PeriodText(loaded.reportVersion);
  if (loaded.description.empty()) loaded.description = loaded.periodText;
  loaded.updateFolder = root;
  update = std::move(loaded);
  return {};
}

std::wstring PeriodText(std::wstring_view version) {
  std::wstring quarter(version.substr(std::min<std::size_t>(3, version.size()), 1));
  return quarter + L" кв. 20" + std::wstring(version.substr(0, 2)) + L" года";
}

std::wstring InstallationFolder(std::wstring_view basePath, std::wstring_view version) {
  return WithTrailingBackslash(basePath) + L"ExtForms\\Rp" + std::wstring(version.substr(0, 4)) +
         L".grp";
}

int ReportRelease(std::wstring_view version) {
  if (version.size() <= 4) return 0;
  return ToIntOr(version.substr(4, 3), 0);
}

bool IsNewerRelease(std::wstring_view installedVersion, std::wstring_view updateVersion) {
  return ReportRelease(installedVersion) > ReportRelease(updateVersion);
}

ReportSelection GetSelectedReports(const std::vector<ReportEntry>& reports,
                                   const std::vector<bool>& ticked) {
  ReportSelection selection;
  for (std::size_t i = 0; i < reports.size() && i < ticked.size(); ++i) {
    if (!ticked[i]) continue;
    if (selection.count > 0) selection.files += L';';
    selection.files += reports[i].fileName;
    ++selection.count;
  }
  if (selection.count > 0) {
    selection.files += L';';
    selection.files += kServiceProgram;
    ++selection.count;
  }
  return selection;
}

std::wstring NewerReleaseQuestion(std::wstring_view name) {
  return L"В конфигурации:\r" + std::wstring(name) +
         L"\rуже установлены отчеты имеющие более свежую версию!\rПродолжить установку?";
}

InstalledRelease CheckInstalledRelease(const ReportFiles& files,
                                       std::wstring_view installationFolder,
                                       std::wstring_view updateVersion) {
  const std::wstring folder(installationFolder);
  const std::wstring versionPath = WithTrailingBackslash(folder) + kVersionFile;
  if (!files.FolderExists(folder) || !files.FileExists(versionPath)) return InstalledRelease::None;
  return IsNewerRelease(FirstLine(files, versionPath), updateVersion) ? InstalledRelease::Newer
                                                                      : InstalledRelease::NotNewer;
}

std::string VersionFileBytes(std::wstring_view version) {
  return EncodeCp1251(JoinLines({std::wstring(version)}));
}

std::vector<std::wstring> CleanReportList(
    const std::vector<std::wstring>& lines,
    const std::function<bool(const std::wstring& fileName)>& installed) {
  // One walk from the second line on. A header is decided when the next header of its rank or
  // above (or the end) closes it: it stays only when it counted an installed entry.
  std::vector<bool> keep(lines.size(), true);
  constexpr std::size_t kNone = 0;  // the first line is never a header
  std::size_t group = kNone, section = kNone;
  int groupCount = 0, sectionCount = 0;
  auto closeSection = [&] {
    if (section != kNone && sectionCount == 0) keep[section] = false;
    section = kNone;
  };
  auto closeGroup = [&] {
    if (group != kNone && groupCount == 0) keep[group] = false;
    group = kNone;
  };

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    if (IsBlank(line)) continue;
    if (StartsWith(line, L";;")) {
      closeSection();
      section = i;
      sectionCount = 0;
    } else if (StartsWith(line, L";")) {
      closeSection();
      closeGroup();
      group = i;
      groupCount = 0;
    } else if (installed(line.substr(0, line.find(L';')))) {
      ++groupCount;
      ++sectionCount;
    } else {
      keep[i] = false;
    }
  }
  closeSection();
  closeGroup();

  std::vector<std::wstring> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (keep[i]) kept.push_back(lines[i]);
  }
  return kept;
}

ReportListUpdate UpdateReportList(ReportFiles& files, std::wstring_view installationFolder) {
  const std::wstring folder = WithTrailingBackslash(installationFolder);
  const std::wstring listPath = folder + kReportListFile;
  if (!files.FileExists(listPath)) return ReportListUpdate::Missing;
  std::vector<std::wstring> lines = ReadLines(files, listPath);
  std::vector<std::wstring> kept = CleanReportList(
      lines, [&](const std::wstring& fileName) { return files.FileExists(folder + fileName); });
  if (kept.size() == lines.size()) return ReportListUpdate::Unchanged;
  files.WriteFile(listPath, EncodeCp1251(JoinLines(kept)));
  return ReportListUpdate::Rewritten;
}

bool IsPlainFileName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

namespace {

using namespace report_text;

constexpr int kFailureLevel = 2;

// Runs every chosen report program in the temporary folder, where it unpacks its reports. Only the
// rplist.txt of the last program that writes one stays: each program starts without one.
void UnpackReports(RunLog& log, const ReportUpdateServices& services,
                   const std::wstring& updateFolder, const std::wstring& temporary,
                   std::wstring selection) {
  log.AddStepLine(1, kUnpackingLine);
  while (!selection.empty()) {
    if (log.PausePoint()) break;
    const std::wstring name = SplitToken(selection, L";");
    log.SetStatusText(name);
    log.ProcessMessages();
    if (!name.empty() && !IsPlainFileName(name)) {
      log.ReportFailure(kFailureLevel, kCopyFailed + name, false);
    } else if (!name.empty() && services.files->FileExists(updateFolder + name)) {
      const std::wstring copy = temporary + name;
      if (!services.fs->CopyOneFile(updateFolder + name, copy)) {
        log.ReportFailure(kFailureLevel, kCopyFailed + name, false);
      } else {
        const std::wstring list = temporary + kReportListFile;
        if (services.files->FileExists(list)) services.fs->DeleteOneFile(list);
        services.runHidden(copy);
        services.fs->DeleteOneFile(copy);
      }
    }
    log.StepProgress();
    log.ProcessMessages();
  }
  log.SetStatusText(L"");
  log.EraseProgress();
}

std::vector<std::wstring> ChosenBases(const ActionParams& action,
                                      const ReportUpdateServices& services) {
  const std::wstring text = action.Value(L"ПутьДоКонфигурации");
  const std::wstring expanded = services.expand(text, true, kBasesCaption);
  std::vector<std::wstring> bases;
  if (expanded.empty()) return bases;
  for (std::wstring& base : ReadPathList(text, expanded)) {
    if (!base.empty()) bases.push_back(std::move(base));
  }
  return bases;
}

}  // namespace

void RunReportUpdateAction(const ActionParams& action, RunLog& log,
                           const ReportUpdateServices& services) {
  log.AddStepLine(0, kActionLine);
  log.AddStepLine(1, kReadingListLine);
  const std::wstring folder =
      services.expand(action.Value(L"ПутьДоОбновлений"), true, kUpdateFolderCaption);
  if (folder.empty()) return log.ReportFailure(kFailureLevel, kNoUpdateFolder, true);
  ReportUpdate update;
  const std::wstring failure = LoadReportList(*services.files, folder, update);
  if (!failure.empty()) return log.ReportFailure(kFailureLevel, failure, true);

  log.AddStepLine(1, kChoosingLine);
  const std::optional<ReportSelection> chosen = services.user->ChooseReports(update);
  if (!chosen || chosen->count == 0) return log.ReportFailure(kFailureLevel, kNotChosen, true);
  const std::wstring& version = update.reportVersion;
  log.SetProgress(0, chosen->count);

  // Without the system's temporary folder the name would be a relative "temp.grp": the current
  // folder's, which is not ours to delete.
  std::wstring temporary = services.expandOne(L"%TEMP%");
  if (temporary.empty()) return log.ReportFailure(kFailureLevel, kNoTemporaryFolder, true);
  temporary += kTemporaryFolderName;
  if (services.fs->FolderExists(temporary)) DeleteTree(*services.fs, temporary);
  // A folder that could not be deleted fails here too, so no stale report is installed.
  if (!services.fs->CreateFolder(temporary)) {
    return log.ReportFailure(kFailureLevel, kNoTemporaryFolder, true);
  }
  temporary = WithTrailingBackslash(temporary);

  UnpackReports(log, services, update.updateFolder, temporary, chosen->files);
  if (log.Aborted()) return;

  log.AddStepLine(1, kFindingBasesLine);
  const std::vector<std::wstring> bases = ChosenBases(action, services);
  if (bases.empty()) return log.ReportFailure(kFailureLevel, kNoBases, true);

  for (const std::wstring& base : bases) {
    if (log.PausePoint()) break;
    std::wstring name = services.baseTitle ? services.baseTitle(base) : std::wstring();
    if (name.empty()) name = base;
    log.AddStepLine(1, kInstallingLine + name + L")");

    const std::wstring installation = InstallationFolder(base, version);
    const std::wstring target = installation + L"\\";
    const std::wstring installedVersion = target + kVersionFile;
    switch (CheckInstalledRelease(*services.files, installation, version)) {
      case InstalledRelease::Newer:
        switch (services.user->AskNewerRelease(name)) {
          case NewerReleaseAnswer::Cancel:
            log.AddStepLine(2, kDeletingTemporaryLine);
            DeleteTree(*services.fs, temporary);
            log.ReportFailure(kFailureLevel, kCancelledByUser, true);
            return;
          case NewerReleaseAnswer::No:
            log.ReportFailure(kFailureLevel, kSkippedNewer, false);
            continue;
          case NewerReleaseAnswer::Yes:
            break;  // the newer ver.id stays
        }
        break;
      case InstalledRelease::NotNewer:
        services.fs->DeleteOneFile(installedVersion);
        break;
      case InstalledRelease::None:
        break;
    }
    if (!services.fs->FolderExists(installation)) ForceFolders(*services.fs, installation);
    if (!services.files->FileExists(installedVersion)) {
      services.files->WriteFile(installedVersion, VersionFileBytes(version));
    }

    log.SetProgress(0, CopyByMask(log, *services.fs, temporary, target, L"*.*", false));
    CopyByMask(log, *services.fs, temporary, target, L"*.*", true);
    log.SetStatusText(L"");
    log.EraseProgress();
    if (log.PausePoint()) break;

    // A folder without a list has nothing to bring up to date.
    if (services.files->FileExists(target + kReportListFile)) {
      log.AddStepLine(2, kUpdatingListLine);
      UpdateReportList(*services.files, installation);
    }
  }

  log.AddStepLine(1, kDeletingTemporaryLine);
  DeleteTree(*services.fs, temporary);
}

}  // namespace vedaris
