// "Выгрузка данных": the Configurator's dialog that unloads the base's data into one file.
//
//   +- Выгрузка данных -------------------------------------+
//   | Файл выгрузки:                                        |
//   | [COMBOBOX                                      ] [...]|
//   | [x] Выгружать сведения о пользователях                |
//   | Пароль: [EDIT (password)      ]                       |
//   |                                      [OK] [Отмена]    |
//   +-------------------------------------------------------+
//
// With a password the window "Повторите ввод пароля" asks for it again. An existing file is
// replaced only after a question titled "Конфигуратор"; the end is a message titled
// "Конфигуратор" with "OK". The unload file is a stored ZIP of the base's files with a
// description; the password is never written into it.

#include <sstream>

#include "Dialog.h"
#include "Faults.h"
#include "Flows.h"
#include "Journal.h"
#include "Messages.h"
#include "core/Cp1251.h"
#include "core/Error.h"
#include "core/Text.h"
#include "core/Utf8.h"

namespace vedaris::onec {
namespace {

constexpr WORD kFileCombo = 1101;
constexpr WORD kBrowseButton = 1102;
constexpr WORD kUsersCheck = 1103;
constexpr WORD kPasswordEdit = 1104;
constexpr WORD kRepeatEdit = 1201;

DialogTemplate UnloadLayout() {
  DialogTemplate layout(L"Выгрузка данных", 260, 110);
  layout.Add(DialogTemplate::kStatic, L"Файл выгрузки:", 0xFFFF, SS_LEFT, 8, 8, 200, 9);
  layout.Add(DialogTemplate::kComboBox, L"", kFileCombo,
             CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 8, 19, 222, 80);
  layout.Add(DialogTemplate::kButton, L"...", kBrowseButton, BS_PUSHBUTTON | WS_TABSTOP, 234, 19,
             18, 13);
  layout.Add(DialogTemplate::kButton, L"Выгружать сведения о пользователях", kUsersCheck,
             BS_AUTOCHECKBOX | WS_TABSTOP, 8, 40, 200, 10);
  layout.Add(DialogTemplate::kStatic, L"Пароль:", 0xFFFF, SS_LEFT, 8, 60, 40, 9);
  layout.Add(DialogTemplate::kEdit, L"", kPasswordEdit,
             ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 58, 120, 13);
  layout.Add(DialogTemplate::kButton, L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 142,
             88, 52, 14);
  layout.Add(DialogTemplate::kButton, L"Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 200, 88, 52,
             14);
  return layout;
}

class UnloadDialog : public Dialog {
 public:
  UnloadDialog() : Dialog(UnloadLayout()) {}

  std::wstring file;
  bool users = false;
  std::wstring password;

 protected:
  void OnInit() override { HangIfPlanned(hwnd_, L"unload"); }
  void OnCommand(WORD id, WORD, HWND) override {
    // Any command with the OK identifier accepts, as in a standard dialog.
    if (id == IDOK) {
      file = Trim(ItemText(kFileCombo));
      users = IsDlgButtonChecked(hwnd_, kUsersCheck) == BST_CHECKED;
      password = ItemText(kPasswordEdit);
      End(IDOK);
    } else if (id == IDCANCEL) {
      End(IDCANCEL);
    }
  }
};

DialogTemplate RepeatLayout() {
  DialogTemplate layout(L"Повторите ввод пароля", 180, 60);
  layout.Add(DialogTemplate::kStatic, L"Пароль:", 0xFFFF, SS_LEFT, 8, 10, 40, 9);
  layout.Add(DialogTemplate::kEdit, L"", kRepeatEdit,
             ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 8, 122, 13);
  layout.Add(DialogTemplate::kButton, L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 62, 38,
             52, 14);
  layout.Add(DialogTemplate::kButton, L"Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 38, 52,
             14);
  return layout;
}

class RepeatPasswordDialog : public Dialog {
 public:
  RepeatPasswordDialog() : Dialog(RepeatLayout()) {}
  std::wstring password;

 protected:
  void OnCommand(WORD id, WORD, HWND) override {
    if (id == IDOK) {
      password = ItemText(kRepeatEdit);
      End(IDOK);
    } else if (id == IDCANCEL) {
      End(IDCANCEL);
    }
  }
};

const wchar_t* SetOrEmpty(const std::wstring& secret) {
  return secret.empty() ? L"empty" : L"set";
}

}  // namespace

void RunUnloadData(Session& session) {
  if (Withheld(L"unload")) return;
  HWND owner = session.mainWindow;
  UnloadDialog dialog;
  if (dialog.RunModal(owner) != IDOK) return;
  Journal(L"unload", {{L"file", dialog.file},
                      {L"users", dialog.users ? L"1" : L"0"},
                      {L"password", SetOrEmpty(dialog.password)}});
  CrashIfPlanned(L"unload");

  if (!dialog.password.empty()) {
    DelayIfPlanned(L"password");
    if (Withheld(L"password")) return;
    RepeatPasswordDialog repeat;
    if (repeat.RunModal(owner) != IDOK) return;
    const bool same = repeat.password == dialog.password;
    Journal(L"password.repeat", {{L"match", same ? L"1" : L"0"}});
    if (!same) {
      Complain(owner, L"Конфигуратор", L"Пароль и подтверждение не совпадают!");
      return;
    }
  }
  if (dialog.file.empty()) {
    Complain(owner, L"Конфигуратор", L"Не указано имя файла выгрузки!");
    return;
  }
  const std::wstring target = FullPath(dialog.file);
  if (!FolderExists(FolderOf(target)) || FolderExists(target)) {
    Complain(owner, L"Конфигуратор", L"Невозможно создать файл " + target);
    return;
  }
  if (FileExists(target)) {
    if (Withheld(L"question")) return;
    if (!AskYesNo(owner, L"Конфигуратор",
                  L"Файл " + target + L" уже существует.\nЗаменить существующий файл?")) {
      Journal(L"unload.cancelled", {{L"file", target}});
      return;
    }
  }

  ProgressWindow progress(L"Выгрузка...", L"Выгрузка данных в " + target);
  progress.Open(owner);
  std::size_t count = 0;
  const FaultPlan& plan = Faults();
  const bool faulty = plan.ArchiveFaultsFor(session.title);
  const auto add = [&](ZipWriter& zip, const std::wstring& name, const std::string& data,
                       const ZipTime& time) {
    const bool damaged = faulty && FaultPlan::SameEntry(name, plan.archiveCorrupted);
    if (damaged) JournalArchiveFault(L"corrupted", target, name);
    zip.Add(name, data, time, damaged);
  };
  try {
    const auto write = [&](std::ostream& out) {
      // With a password every entry is encrypted with it, keyed in code page 1251.
      ZipWriter zip(out, plan.archiveDeflated ? ZipMethod::kDeflated : ZipMethod::kStored,
                    EncodeCp1251(dialog.password));
      std::wostringstream description;
      description << L"base=" << session.baseDir << L"\nusers=" << (dialog.users ? 1 : 0)
                  << L"\npassword=" << SetOrEmpty(dialog.password) << L"\n";
      add(zip, L"unload.txt", EncodeUtf8(description.str()), ZipTime{});
      for (const std::wstring& file : ListFiles(session.baseDir, false)) {
        if (EqualsNoCase(FullPath(session.baseDir + file), target)) continue;
        if (!dialog.users && EqualsNoCase(ExtensionPart(file), L".usr")) continue;
        const std::wstring path = session.baseDir + file;
        add(zip, L"data/" + file, ReadWholeFile(path), FileZipTime(path));
        ++count;
      }
      DelayIfPlanned(L"unload");
      zip.Finish();
    };
    if (faulty && plan.archiveNotWritten) {
      std::ostringstream nowhere;
      write(nowhere);
      JournalArchiveFault(L"not_written", target);
    } else {
      WriteReplacing(target, write);
      if (faulty && plan.archiveTruncated) TruncateArchive(target);
    }
  } catch (const Error& e) {
    progress.Close();
    Journal(L"unload.failed", {{L"file", target}, {L"text", e.Message()}});
    Complain(owner, L"Конфигуратор", L"Ошибка при выгрузке данных.\n" + e.Message());
    return;
  }
  progress.Close();
  Journal(L"unloaded", {{L"file", target}, {L"files", std::to_wstring(count)}});
  Inform(owner, L"Конфигуратор", L"Выгрузка данных успешно завершена.");
}

}  // namespace vedaris::onec
