#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Action.h"
#include "platform/Passwords.h"

namespace vedaris {

class DataProtection;
class Files;

// The settings state of the main window: which settings file is current, whether the action list
// changed since it was loaded or saved, and the window title that shows both. It also loads and
// saves the action list; the list itself stays with the main window.
//
// Usage in TForm1:
//   Settings settings_(SystemFiles(), SystemDataProtection());  // platform/win/Files.h and
//                                                                // platform/win/DataProtection.h
//   FormCreate:        settings_.Start(exePath); LoadSettings(settings_.DefaultSettingsPath());
//   LoadSettings(p):   LoadResult r = settings_.Load(p);
//                      BadFormat -> MessageBox(kBadFormatText, kBadFormatCaption, MB_ICONERROR)
//                      Loaded    -> replace the list by r.actions
//                      Missing   -> nothing
//                      then SetWindowText(settings_.Title()) in every case
//   ActionSaveExecute: path = settings_.CurrentPath(); when empty ask OpenDialog1 with
//                      SaveDialogFolder() / SaveDialogFileName(), stop on cancel;
//                      settings_.Save(list, path)  (throws FileError; the state is kept then)
//   ActionNewExecute:  if (!AskToSaveChanges(settings_.SettingsChanged(), ask, save)) return;
//                      clear the list; settings_.New()   (ask: a Yes/No/Cancel box with
//                      kSaveQuestionText and the caller's caption; save: ActionSaveExecute)
//   FormCloseQuery:    close only when AskToSaveChanges(..., kSaveQuestionCaptionExit ...) is true
//   add/change/delete: settings_.MarkChanged()
// After each call that changes the state, show Title() again.
enum class SettingsState {
  New,      // no current file (changed by definition)
  Saved,    // current file, unchanged
  Changed,  // current file, changed since
};

enum class LoadStatus {
  Missing,    // no file at the path: nothing changes, nothing is shown
  BadFormat,  // no section "ДЕЙСТВИЯ" or an empty one: show kBadFormatText, nothing changes
  Loaded,     // the actions replace the list; the file is now current and unchanged
};

struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  std::vector<Action> actions;  // Loaded only; every action unticked
};

inline constexpr const wchar_t* kDefaultSettingsFile = L"default.ini";
inline constexpr const wchar_t* kActionsSection = L"ДЕЙСТВИЯ";
inline constexpr const wchar_t* kActionSectionPrefix = L"Действие";

inline constexpr const wchar_t* kBadFormatText = L"Неверный формат файла настроек!";
inline constexpr const wchar_t* kBadFormatCaption = L"Загрузка настроек";
inline constexpr const wchar_t* kSaveQuestionText = L"Сохранить изменения настроек?";
inline constexpr const wchar_t* kSaveQuestionCaptionLoad = L"Загрузка настройки";
inline constexpr const wchar_t* kSaveQuestionCaptionNew = L"Новые настройки";
inline constexpr const wchar_t* kSaveQuestionCaptionExit = L"Выход";
inline constexpr const wchar_t* kSaveDialogTitle = L"Сохранение настроек";
inline constexpr const wchar_t* kLoadDialogTitle = L"Загрузка настроек";
inline constexpr const wchar_t* kSettingsDialogFilter =
    L"Файлы настроек (*.ini)|*.ini|Все файлы (*.*)|*.*";
inline constexpr const wchar_t* kSettingsDefaultExtension = L"ini";


class Settings {
 public:
  Settings(Files& files, DataProtection& protection) : files_(files), protection_(protection) {}

  // The start: ProgramFolder from the executable's path, and new settings.
  void Start(std::wstring_view executablePath);

  const std::wstring& SettingsFileName() const { return settingsFileName_; }
  const std::wstring& SettingsFolder() const { return settingsFolder_; }
  const std::wstring& ProgramFolder() const { return programFolder_; }
  bool SettingsChanged() const { return settingsChanged_; }
  SettingsState State() const;
  // SettingsFolder + SettingsFileName, or "" for new settings.
  std::wstring CurrentPath() const;
  // "Ведарис v1.15.1 НОВАЯ *", "Ведарис v1.15.1 [name]" or "Ведарис v1.15.1 [name] *".
  std::wstring Title() const;

  std::wstring DefaultSettingsPath() const { return programFolder_ + kDefaultSettingsFile; }
  // The file dialog of a save without a current file opens here.
  std::wstring SaveDialogFolder() const;    // the program's folder without its final "\"
  std::wstring SaveDialogFileName() const;  // that folder's default.ini

  // Reads the settings file. Only Loaded changes the state. A file that exists but cannot be read
  // throws FileError, and nothing changes.
  LoadResult Load(const std::wstring& path);
  // Writes the list to `path`, replacing the old file in one step; an empty list deletes the old
  // file and writes none. Passwords are written protected. Throws (FileError, or Error when a
  // password cannot be protected) with the file and the state as they were; afterwards `path` is
  // the current file, unchanged.
  void Save(const std::vector<Action>& actions, const std::wstring& path);
  // New settings: no current file, changed.
  void New();
  // The list changed (an action added, changed or deleted).
  void MarkChanged() { settingsChanged_ = true; }

 private:
  void MakeCurrent(const std::wstring& path);

  Files& files_;
  DataProtection& protection_;
  std::wstring settingsFileName_;
  std::wstring settingsFolder_;
  std::wstring programFolder_;
  bool settingsChanged_ = true;
};

// The bytes of the settings file for a list (passwords protected), and the list a file holds.
// Settings::Save and Load use them; they are public for the tests and for tools.
std::string SerializeActions(const std::vector<Action>& actions, DataProtection& protection);
// False when the file has no section "ДЕЙСТВИЯ" or an empty one. A section named by several
// entries gives one action per entry, but its repeats stop where the list would grow past a few
// times the file's size.
bool ParseActions(std::string_view bytes, std::vector<Action>& actions);

enum class SaveAnswer { Yes, No, Cancel };

// The save question that comes before new settings, loading and closing. Returns whether the
// calling operation goes on. `ask` shows "Сохранить изменения настроек?" (Yes, No, Cancel) and is
// called only when the settings changed. On Yes `save` runs first, and the operation goes on
// whether or not it wrote anything (the user may cancel its file dialog); an error thrown by
// `save` passes through, so the operation stops and the unsaved list is kept.
bool AskToSaveChanges(bool changed, const std::function<SaveAnswer()>& ask,
                      const std::function<void()>& save);

}  // namespace vedaris
