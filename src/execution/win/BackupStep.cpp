#include "execution/win/BackupStep.h"

#include "core/Text.h"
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

// A file's presence and last write, to tell whether the Configurator wrote it.
struct FileStamp {
  bool exists = false;
  FILETIME written{};
};

FileStamp StampOf(const std::wstring& path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    stamp.exists = true;
    stamp.written = data.ftLastWriteTime;
  }
  return stamp;
}

bool WrittenSince(const FileStamp& before, const FileStamp& after) {
  return after.exists && (!before.exists || CompareFileTime(&before.written, &after.written) != 0);
}

// A name the Configurator resolves the same way as we do: a drive and a root, or a network path.
// A relative name depends on the Configurator's own working folder.
bool IsFullPath(const std::wstring& path) {
  return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         path.rfind(L"\\\\", 0) == 0;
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
  return true;
}

bool UnloadData(const ActionParams& params, const BaseRun& base, RunLog& log) {
  log.AddStepLine(1, L"Выгрузка данных (" + base.title + L")");
  const HWND dialog = OpenMenuDialog(log, base.mainWindow, base.process, 3, 4,
                                     L"Выгрузка данных...", kUnloadDialogTitle);
  if (!dialog) return false;

  log.AddStepLine(2, L"Настройка выгрузки");
  const std::wstring archive = ArchiveName(base);
  const DWORD answerMs = base.timeouts.answerMs;
  if (archive.empty() || !SetComboText(log, dialog, archive, answerMs))
    return FailStep(log, kArchiveNameFailure);
  if (!SetButtonCheck(dialog, kUsersCheck, params.IntValue(L"СписокПользователей", 0) == 1,
                      answerMs))
    return FailStep(log, ButtonCheckFailure(kUsersCheck));
  // The password goes into the Configurator's password boxes and nowhere else.
  const std::wstring password = params.Value(L"ПарольНаАрхив");
  SetEditText(log, dialog, password, answerMs);
  const FileStamp before = StampOf(archive);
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
  // The closing message and a complaint look alike; only the file tells whether the unload
  // was written.
  const std::wstring message = MessageFirstLine(closing);
  PressButton(closing, L"OK");
  if (IsFullPath(archive) && !WrittenSince(before, StampOf(archive))) {
    return FailStep(log, message.empty() ? L"Файл " + archive + L" не создан" : message);
  }
  return true;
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
