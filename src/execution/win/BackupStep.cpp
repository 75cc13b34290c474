#include "execution/win/BackupStep.h"

#include <algorithm>

#include "core/Text.h"
#include "execution/ArchiveRetention.h"
#include "execution/BackupCheck.h"
#include "execution/win/BackupFiles.h"
#include "execution/win/ConfiguratorToolbox.h"
#include "execution/win/MessagePump.h"
#include "templates/Expander.h"

namespace vedaris {

namespace {

constexpr int kSaveData = 1;
constexpr int kUnloadData = 2;

constexpr const wchar_t* kSaveDialogTitle = L"Сохранение данных";
constexpr const wchar_t* kSaveProgressTitle = L"Сохранение...";
constexpr const wchar_t* kUnloadDialogTitle = L"Выгрузка данных";
constexpr const wchar_t* kRepeatPasswordTitle = L"Повторите ввод пароля";
constexpr const wchar_t* kUsersCheck = L"Выгружать сведения о пользователях";
constexpr const wchar_t* kArchiveNameFailure = L"Ошибка установки имени архива";

// The archive name for this base: the pattern expanded again, now without dialogs, so that %ИМЯ%
// gives the current base's name.
std::wstring ArchiveName(const BaseRun& base) {
  return ExpandTemplates(base.archivePattern, false, L"");
}

// Every archive last written from the moment the step's dialog is found on is the step's: that
// moment is taken before anything is sent to the dialog, since already the edit box's command of
// SetEditText (000F0001, OK in its low word) may accept a dialog, and the Configurator may have
// written the file before the step's next command has gone.
//
// Checks the archive the Configurator was asked for (ResolvedArchivePath: as it resolves the
// name) and, when it is sound, deletes the base's old archives beyond ХранитьАрхивов. Failures are
// lines that do not end the run; false only when the run was aborted during the check.
bool CheckTheArchive(const ActionParams& params, const BaseRun& base, const std::wstring& archive,
                     std::uint64_t before, bool save, RunLog& log) {
  BackupCheck check;
  check.archive = ResolvedArchivePath(archive, base.workingFolder);
  check.before = before;
  check.save = save;
  if (save) {
    check.baseFolder = base.path;
    check.masks = SaveMasks(params.Value(L"Файлы"));
  } else {
    // The password goes into the check, and into no line.
    check.password = params.Value(L"ПарольНаАрхив");
  }
  // The family of the base's archives: the action's pattern over the run's first expansion, then
  // expanded for the base as the archive's name is.
  const std::wstring family = ArchiveFamily(params.Value(L"ПутьДоАрхива"), base.archivePattern);
  if (!family.empty()) {
    const std::wstring expanded = ExpandTemplates(family, false, L"");
    if (!expanded.empty()) check.family = ResolvedArchivePath(expanded, base.workingFolder);
  }
  check.keep = std::max(0, params.IntValue(kKeepArchivesKey, 0));
  WinBackupFiles files;
  return CheckBackup(check, files, log) != BackupCheckOutcome::kStopped;
}

// Looks for the Configurator's messages while it works: a question (it has "&Да") is answered
// once; a message without "&Да" (a complaint, or the closing message) is given back. None while
// there is no such message.
class ConfiguratorMessages {
 public:
  // A question answered before the looking began is not answered again.
  explicit ConfiguratorMessages(HWND answered = nullptr) : answered_(answered) {}

  HWND WithoutYes() {
    const HWND message = FindWindowTitled(kConfiguratorTitle);
    if (!message || message == answered_) return nullptr;
    // A message is seen the moment it is made, before its buttons: it is judged once shown.
    if (!IsWindowVisible(message)) return nullptr;
    if (PressButton(message, L"&Да")) {
      answered_ = message;
      return nullptr;
    }
    return message;
  }

 private:
  HWND answered_ = nullptr;
};

bool SaveData(const ActionParams& params, const BaseRun& base, RunLog& log) {
  log.AddStepLine(1, L"Сохранение данных (" + base.title + L")");
  const HWND dialog = OpenMenuDialog(log, base.mainWindow, base.process, 3, 2,
                                     L"Сохранение данных...", kSaveDialogTitle);
  if (!dialog) return false;
  const std::uint64_t before = FileSystemNow();  // see CheckTheArchive

  log.AddStepLine(2, L"Установка имени архива");
  // A template that gives nothing here (a base without a registered name for %ИМЯ%) would leave
  // the box empty and the Configurator to complain about it; say so ourselves.
  const std::wstring archive = ArchiveName(base);
  const DWORD answerMs = base.timeouts.answerMs;
  if (archive.empty() || !SetEditText(log, dialog, archive, answerMs))
    return FailStep(log, kArchiveNameFailure);

  log.AddStepLine(2, L"Установка списка файлов");
  if (!FillListBox(log, dialog, SaveMasks(params.Value(L"Файлы")), answerMs))
    return FailStep(log, L"Ошибка установки списка файлов");
  if (!PressButton(dialog, L"&Сохранить"))
    return FailStep(log, L"Ошибка при нажатии кнопки \"Сохранить\"");

  log.AddStepLine(2, L"Сохранения данных");
  PauseServingMessages(log, 500);
  // Questions are answered and complaints end the step while saving runs, not only in the first
  // half second: a slow Configurator asks later, and a failed write complains only at its end.
  ConfiguratorMessages messages;
  if (const HWND complaint = messages.WithoutYes())
    return FailStep(log, MessageFirstLine(complaint));
  const auto saving = [] { return FindWindowTitled(kSaveProgressTitle) != nullptr; };
  if (!WaitWhile(log, saving, base.process)) return false;
  HWND complaint = nullptr;
  const HWND closing = LookUntil(log, base.process, [&]() -> HWND {
    if (const HWND done = FindTopWindowContaining(kSaveDialogTitle, dialog)) return done;
    complaint = messages.WithoutYes();
    return complaint;
  });
  if (!closing) return false;
  if (closing == complaint) return FailStep(log, MessageFirstLine(complaint));

  PressButton(closing, L"OK");
  PauseServingMessages(log, 300);
  PressButton(dialog, L"Закрыть");
  return CheckTheArchive(params, base, archive, before, true, log);
}

bool UnloadData(const ActionParams& params, const BaseRun& base, RunLog& log) {
  log.AddStepLine(1, L"Выгрузка данных (" + base.title + L")");
  const HWND dialog = OpenMenuDialog(log, base.mainWindow, base.process, 3, 4,
                                     L"Выгрузка данных...", kUnloadDialogTitle);
  if (!dialog) return false;
  const std::uint64_t before = FileSystemNow();  // see CheckTheArchive

  log.AddStepLine(2, L"Настройка выгрузки");
  const std::wstring archive = ArchiveName(base);
  const DWORD answerMs = base.timeouts.answerMs;
  if (archive.empty() || !SetComboText(log, dialog, archive, answerMs))
    return FailStep(log, kArchiveNameFailure);
  if (!SetButtonCheck(dialog, kUsersCheck, params.IntValue(L"СписокПользователей", 0) == 1,
                      answerMs))
    return FailStep(log, ButtonCheckFailure(kUsersCheck));
  // The password goes into the Configurator's password boxes and the archive check, never into a
  // line or the status bar.
  const std::wstring password = params.Value(L"ПарольНаАрхив");
  SetEditText(log, dialog, password, answerMs);
  PressButton(dialog, L"OK");
  PauseServingMessages(log, 500);
  bool repeated = false;
  if (const HWND repeat = FindWindowTitled(kRepeatPasswordTitle)) {
    repeated = true;
    SetEditText(log, repeat, password, answerMs);
    PressButton(repeat, L"OK");
    PauseServingMessages(log, 500);
  }
  HWND answered = nullptr;
  if (const HWND question = FindWindowTitled(kConfiguratorTitle)) {
    if (PressButton(question, L"&Да")) answered = question;
    PauseServingMessages(log, 500);
  }

  log.AddStepLine(2, L"Выгрузка данных");
  // A slow Configurator asks for the password again, or whether to replace the file, only now:
  // both are answered while the closing message is awaited, which otherwise would never come.
  ConfiguratorMessages messages(answered);
  const HWND closing = LookUntil(log, base.process, [&]() -> HWND {
    if (!repeated) {
      if (const HWND repeat = FindWindowTitled(kRepeatPasswordTitle)) {
        SetEditText(log, repeat, password, answerMs);
        PressButton(repeat, L"OK");
        repeated = true;
        return nullptr;
      }
    }
    return messages.WithoutYes();
  });
  if (log.PausePoint() || !closing) return false;
  // The closing message and a complaint look alike: the check of the file tells them apart.
  PressButton(closing, L"OK");
  return CheckTheArchive(params, base, archive, before, false, log);
}

}  // namespace

bool RunBackupStep(const ActionParams& params, const BaseRun& base, RunLog& log) {
  switch (params.IntValue(L"РежимСохранения", 0)) {
    case kSaveData:
      return SaveData(params, base, log);
    case kUnloadData:
      return UnloadData(params, base, log);
    default:
      return !log.Aborted();
  }
}

std::vector<std::wstring> SaveMasks(const std::wstring& files) {
  std::vector<std::wstring> masks;
  const std::size_t end = files.size();
  std::size_t pos = 0;
  while (pos < end) {
    std::wstring mask;
    std::size_t next = std::wstring::npos;  // the comma after the piece, or the end
    if (files[pos] == L'"') {
      std::wstring inner;
      std::size_t i = pos + 1;
      bool closed = false;
      while (i < end) {
        if (files[i] == L'"') {
          if (i + 1 < end && files[i + 1] == L'"') {
            inner += L'"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        inner += files[i++];
      }
      if (closed && (i == end || files[i] == L',')) {
        mask = std::move(inner);
        next = i;
      }
    }
    if (next == std::wstring::npos) {
      next = files.find(L',', pos);
      if (next == std::wstring::npos) next = end;
      mask = files.substr(pos, next - pos);
    }
    if (!mask.empty()) masks.push_back(std::move(mask));
    pos = next + 1;
  }
  return masks;
}

}  // namespace vedaris
