#pragma once

// The rules of the regulated report update: reading an update folder (its report list
// `loadlst.txt` and its version `ver.id`), the period and installation folder that the version
// names, the guard against replacing a newer release, and bringing a base's list of installed
// reports (`rplist.txt`) up to date after the reports were copied. The files are reached through
// ReportFiles, so the action's steps and the report selection dialog share these rules with the
// tests. Every text file is read and written in code page 1251.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionParams.h"
#include "execution/FileCopy.h"
#include "execution/RunLog.h"

namespace vedaris {

// The file access the report update needs. A folder path may come with or without its final "\".
class ReportFiles {
 public:
  virtual ~ReportFiles() = default;
  virtual bool FolderExists(const std::wstring& path) const = 0;
  // True for a file only, never for a folder.
  virtual bool FileExists(const std::wstring& path) const = 0;
  // The whole file; throws FileError naming the file when it cannot be read.
  virtual std::string ReadFile(const std::wstring& path) const = 0;
  // Replaces the whole file; throws FileError naming the file when it cannot be written.
  virtual void WriteFile(const std::wstring& path, std::string_view bytes) = 0;
};

inline constexpr const wchar_t* kVersionFile = L"ver.id";
inline constexpr const wchar_t* kLoadListFile = L"loadlst.txt";
inline constexpr const wchar_t* kReportListFile = L"rplist.txt";
inline constexpr const wchar_t* kServiceProgram = L"service.exe";
inline constexpr const wchar_t* kTemporaryFolderName = L"temp.grp";

// A version text is at least this long: "yyNq" names the period and the folder, "rrr" the release.
inline constexpr std::size_t kVersionLength = 7;

// Texts of the report update action.
namespace report_text {
inline constexpr const wchar_t* kNoUpdateFolder = L"Не выбран путь до отчетов";
inline constexpr const wchar_t* kEmptyList = L"Список отчетов пуст";
inline constexpr const wchar_t* kNoVersion = L"Неопределена версвия отчетов";
inline constexpr const wchar_t* kNotChosen = L"Не выбраны отчеты для обновления!";
inline constexpr const wchar_t* kNoTemporaryFolder = L"Ошибка создания временного каталога";
inline constexpr const wchar_t* kCopyFailed = L"Ошибка копирования файла ";  // + file name
inline constexpr const wchar_t* kNoBases = L"Не выбрано место куда копировать отчеты";
inline constexpr const wchar_t* kCancelledByUser = L"Установка прервана пользователем";
inline constexpr const wchar_t* kSkippedNewer = L"Имеет более свежую версию, пропущено";
inline constexpr const wchar_t* kQuestionCaption = L"Установка отчетов";
inline constexpr const wchar_t* kDialogCaption = L"Выберите отчеты для обновления";
inline constexpr const wchar_t* kNothingTicked = L"Выберите хотябы один отчет!";
inline constexpr const wchar_t* kNothingTickedCaption = L"Выбор отчетов";
inline constexpr const wchar_t* kActionLine = L"Обновление отчетов";
inline constexpr const wchar_t* kReadingListLine = L"Определение списка отчетов";
inline constexpr const wchar_t* kChoosingLine = L"Выбор отчетов для обновления";
inline constexpr const wchar_t* kUnpackingLine = L"Копирование отчетов";
inline constexpr const wchar_t* kFindingBasesLine = L"Определение места установки";
inline constexpr const wchar_t* kInstallingLine = L"Установка (";  // + name + ")"
inline constexpr const wchar_t* kDeletingTemporaryLine = L"Удаление временных файлов";
inline constexpr const wchar_t* kUpdatingListLine = L"Обновление списка установленных отчетов";
inline constexpr const wchar_t* kUpdateFolderCaption = L"Путь до отчетов";
inline constexpr const wchar_t* kBasesCaption = L"Куда устанавливать отчеты";
}  // namespace report_text

// The lines of a text: CR LF, LF or CR ends a line; a line end at the very end adds no line.
std::vector<std::wstring> TextLines(std::wstring_view text);
// The lines joined with CR LF, each line ended by one.
std::wstring JoinLines(const std::vector<std::wstring>& lines);

struct ReportEntry {
  std::wstring fileName;     // the report program in the update folder
  std::wstring description;  // what the dialog shows
  bool operator==(const ReportEntry&) const = default;
};

struct LoadList {
  std::wstring comment;              // the text of the last comment line ("//"), trimmed
  std::vector<ReportEntry> reports;  // without service.exe, which always runs last
};

// Reads `loadlst.txt`: lines are trimmed; lines shorter than two characters and lines without
// ";" are skipped; "//" starts a comment; otherwise the file name runs up to the first ";" and the
// description is the rest. Lines with an empty file name, and service.exe, give no entry.
LoadList ParseLoadList(std::wstring_view text);

// An update folder as the report selection dialog shows it.
struct ReportUpdate {
  std::wstring updateFolder;   // ending with "\"
  std::wstring reportVersion;  // the first line of the update's ver.id
  std::wstring periodText;     // "4 кв. 2006 года"
  std::wstring description;    // the comment of loadlst.txt, or else the period text
  std::vector<ReportEntry> reports;
};

// Fills `update` from the folder. Returns the failure text, empty on success (the order of the
// checks decides which failure a broken folder reports).
std::wstring LoadReportList(const ReportFiles& files, std::wstring_view folder,
                            ReportUpdate& update);

// "N кв. 20yy года" for a version "yy?N...": the quarter is its fourth character.
std::wstring PeriodText(std::wstring_view version);
// The base's folder of the update's period: base + "ExtForms\Rp" + the version's first four
// characters + ".grp".
std::wstring InstallationFolder(std::wstring_view basePath, std::wstring_view version);
// The release number of a version (characters 5 to 7), 0 when they are not a number.
int ReportRelease(std::wstring_view version);
// Whether an installed version is of a later release than the update's.
bool IsNewerRelease(std::wstring_view installedVersion, std::wstring_view updateVersion);

// The ticked reports' file names joined by ";", with ";service.exe" after them, and how many
// files that is; an empty text and 0 when nothing is ticked.
struct ReportSelection {
  std::wstring files;
  int count = 0;
};
ReportSelection GetSelectedReports(const std::vector<ReportEntry>& reports,
                                   const std::vector<bool>& ticked);

// The question asked before reports of a later release are overwritten in the base `name`.
std::wstring NewerReleaseQuestion(std::wstring_view name);

// What the installation folder holds before the reports are copied into it.
enum class InstalledRelease {
  None,      // no folder, or no ver.id in it
  NotNewer,  // an older or the same release: its ver.id is replaced by the update's
  Newer,     // a later release: ask before going on
};
// Throws FileError when the installed ver.id cannot be read.
InstalledRelease CheckInstalledRelease(const ReportFiles& files,
                                       std::wstring_view installationFolder,
                                       std::wstring_view updateVersion);
// The contents of a ver.id that holds `version` as its only line.
std::string VersionFileBytes(std::wstring_view version);

// Cleans the lines of rplist.txt. The first line always stays. Of the later lines, an entry (its
// report file's name is the text up to its first ";") stays when `installed` says its file is
// there; a group header (";") or section header (";;") stays when an entry under it stays. Lines
// that are empty or blank are neither headers nor entries: they stay where they stand.
std::vector<std::wstring> CleanReportList(
    const std::vector<std::wstring>& lines,
    const std::function<bool(const std::wstring& fileName)>& installed);

enum class ReportListUpdate {
  Missing,    // the folder has no rplist.txt: nothing to clean, nothing written
  Unchanged,  // every line stays; the file is left as it was
  Rewritten,  // lines were dropped and the file written back
};
// Cleans the installation folder's rplist.txt against the files in that folder. Throws FileError
// when the file cannot be read or written.
ReportListUpdate UpdateReportList(ReportFiles& files, std::wstring_view installationFolder);

// Whether a report file name names a file directly in the update folder: not empty, no folder
// part, no drive, not "." or "..". Anything else would be copied to, run and deleted from a place
// outside the temporary folder.
bool IsPlainFileName(std::wstring_view name);

// The answers to the question before reports of a later release are overwritten.
enum class NewerReleaseAnswer { Yes, No, Cancel };

// The user's part of the report update: the report selection dialog and the question.
class ReportUpdateUser {
 public:
  virtual ~ReportUpdateUser() = default;
  // Shows the update's reports for choosing; nullopt when the user cancels. The selection is
  // never empty: the dialog insists on at least one report.
  virtual std::optional<ReportSelection> ChooseReports(const ReportUpdate& update) = 0;
  // Asked for the base `name` (its title, or its path when it has none).
  virtual NewerReleaseAnswer AskNewerRelease(const std::wstring& name) = 0;
};

// What the report update action works with; none of the objects is owned.
struct ReportUpdateServices {
  ReportFiles* files = nullptr;  // ver.id, loadlst.txt and rplist.txt
  CopyFileSystem* fs = nullptr;  // copying, folders, deleting
  ReportUpdateUser* user = nullptr;
  TemplateExpansion expand;  // ExpandTemplates
  // ExpandTemplate of one token, not interactive ("%TEMP%").
  std::function<std::wstring(std::wstring_view token)> expandOne;
  // Starts the program hidden in its own folder and returns when it has ended; a program that
  // does not start is passed over.
  std::function<void(const std::wstring& program)> runHidden;
  // The title of a registered base by its directory, "" when it is not registered.
  std::function<std::wstring(const std::wstring& basePath)> baseTitle;
};

// The report update action (ТипДействия 3): the update folder and the reports chosen from it, each
// chosen report program run in the temporary folder %TEMP%temp.grp, then for every base the
// guard against a newer release, ver.id, the copy of what the programs unpacked into the base's
// installation folder and the clean-up of its rplist.txt; the temporary folder is deleted at the
// end. Lines and failures go to `log`; a fatal failure ends the action.
void RunReportUpdateAction(const ActionParams& action, RunLog& log,
                           const ReportUpdateServices& services);

}  // namespace vedaris
