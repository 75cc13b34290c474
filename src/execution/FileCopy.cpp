#include "execution/FileCopy.h"

#include "core/CommaList.h"
#include "core/Text.h"
#include "execution/LaunchParams.h"

namespace vedaris {

namespace {

constexpr const wchar_t* kCopyLine = L"Копирование файлов";
constexpr const wchar_t* kCopyToLine = L"Копирование в ";
constexpr const wchar_t* kNoFilesFailure = L"Не указаны файлы для копирования";
constexpr const wchar_t* kNoFolderFailure = L"Не найден каталог: ";
constexpr const wchar_t* kCreateFolderFailure = L"Ошибка создания каталога ";
constexpr const wchar_t* kNoFileFailure = L"Файл не найден: ";
constexpr const wchar_t* kCopyFailure = L"Ошибка копирования";

// The part of a path that no one can create: "\\server\share\" of a network path.
std::size_t ShareRootLength(std::wstring_view path) {
  if (path.size() < 2 || path[0] != L'\\' || path[1] != L'\\') return 0;
  const std::size_t server = path.find(L'\\', 2);
  if (server == std::wstring_view::npos) return path.size();
  const std::size_t share = path.find(L'\\', server + 1);
  return share == std::wstring_view::npos ? path.size() : share + 1;
}

}  // namespace

FileMask SplitFileMask(std::wstring_view mask) {
  FileMask parts;
  std::wstring rest(mask);
  while (rest.find(L'\\') != std::wstring::npos) parts.subFolder += SplitToken(rest, L"\\") + L"\\";
  parts.pattern = rest;
  return parts;
}

int CopyByMask(RunLog& log, CopyFileSystem& fs, std::wstring_view source, std::wstring_view target,
               std::wstring_view mask, bool copy) {
  const FileMask parts = SplitFileMask(mask);
  const bool noSource = source.empty();
  const std::wstring from = WithTrailingBackslash(source) + parts.subFolder;
  const std::wstring to = WithTrailingBackslash(target) + parts.subFolder;
  const std::wstring shown = parts.subFolder.empty() ? from : parts.subFolder;

  if (noSource && !copy) return 0;
  if (copy) {
    if (noSource || !fs.FolderExists(from)) {
      log.ReportFailure(2, kNoFolderFailure + shown, false);
      return 0;
    }
    if (target.empty()) {
      // No target folder: never copy into whatever the current folder happens to be.
      log.ReportFailure(2, kCreateFolderFailure + to, false);
      return 0;
    }
    if (!ForceFolders(fs, to)) log.ReportFailure(2, kCreateFolderFailure + to, false);
  }

  std::vector<CopyFileSystem::Entry> entries;
  if (parts.pattern.empty() || !fs.Find(from, parts.pattern, entries)) {
    if (copy) log.ReportFailure(2, kNoFileFailure + shown, false);
    return 0;
  }

  int count = 0;
  for (const CopyFileSystem::Entry& entry : entries) {
    if (entry.folder) continue;
    ++count;
    if (!copy) continue;
    if (log.PausePoint()) return count;
    log.SetStatusText(entry.name);
    if (!fs.CopyOneFile(from + entry.name, to + entry.name)) {
      log.ReportFailure(2, kCopyFailure, false);
    }
    log.StepProgress();
    log.SetStatusText(L"");
    log.ProcessMessages();
  }
  return count;
}

bool ForceFolders(CopyFileSystem& fs, std::wstring_view path) {
  const std::size_t root = ShareRootLength(path);
  std::wstring prefix(path.substr(0, root));
  std::wstring rest(path.substr(root));
  while (!rest.empty()) {
    prefix += SplitToken(rest, L"\\") + L"\\";
    if (!fs.FolderExists(prefix) && !fs.CreateFolder(prefix)) return false;
  }
  return true;
}

void DeleteTree(CopyFileSystem& fs, std::wstring_view folder) {
  if (folder.empty()) return;
  const std::wstring path = WithTrailingBackslash(folder);
  const std::wstring bare = path.substr(0, path.size() - 1);
  if (fs.IsLink(bare)) {
    fs.RemoveFolder(bare);
    return;
  }
  std::vector<CopyFileSystem::Entry> entries;
  if (fs.Find(path, L"*", entries)) {
    for (const CopyFileSystem::Entry& entry : entries) {
      const std::wstring child = path + entry.name;
      if (entry.folder && entry.link) {
        fs.RemoveFolder(child);
      } else if (entry.folder) {
        DeleteTree(fs, child);
      } else {
        fs.DeleteOneFile(child);
      }
    }
  }
  fs.RemoveFolder(path);
}

void RunCopyAction(const ActionParams& action, RunLog& log, CopyFileSystem& fs,
                   const TemplateExpansion& expand) {
  log.AddStepLine(0, kCopyLine, kNoImage);

  const std::wstring fromText = action.Value(L"ОткудаКопировать");
  std::wstring source = expand(fromText, true, L"Откуда копировать");

  std::vector<std::wstring> masks;
  if (fromText.find(L"%ФАЙЛ") != std::wstring::npos) {
    masks.push_back(FileNamePart(source));
    source = FolderPart(source);
    if (!source.empty() && source.back() == L'\\') source.pop_back();
  } else {
    masks = ReadCommaList(action.Value(L"Файлы"));
  }
  if (masks.empty()) {
    log.ReportFailure(1, kNoFilesFailure, true);
    return;
  }

  const std::wstring toText = action.Value(L"КудаКопировать");
  const std::wstring expandedTargets = expand(toText, true, L"Куда копировать");
  std::vector<std::wstring> targets;
  if (!expandedTargets.empty()) {
    for (std::wstring& target : ReadPathList(toText, expandedTargets)) {
      if (!target.empty()) targets.push_back(std::move(target));
    }
  }

  int total = 0;
  for (const std::wstring& mask : masks) total += CopyByMask(log, fs, source, L"", mask, false);
  log.SetProgress(0, total);

  for (const std::wstring& target : targets) {
    log.AddStepLine(1, kCopyToLine + target, kNoImage);
    for (const std::wstring& mask : masks) {
      CopyByMask(log, fs, source, target, mask, true);
      if (log.PausePoint()) break;
    }
    if (log.PausePoint()) break;
  }
  log.EraseProgress();
}

}  // namespace vedaris
