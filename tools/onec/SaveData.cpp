// "Сохранение данных": the Configurator's dialog that saves the base's files into a ZIP archive.
//
//   +- Сохранение данных ----------------------------------+
//   | Имя файла архива:                                    |
//   | [EDIT                                         ] [...]|
//   | Сохранять файлы:                                     |
//   | [LISTBOX *.dbf / *.cdx / 1cv7.md / *.txt      ]      |
//   |                           [&Сохранить] [Закрыть]     |
//   +------------------------------------------------------+
//
// After "&Сохранить": a question titled "Конфигуратор" when the archive exists, the progress
// window "Сохранение...", then the closing message titled "Сохранение данных" with "OK"; the
// dialog stays open until "Закрыть". Problems found before saving starts are complaints titled
// "Конфигуратор" with "OK" only.

#include <sstream>

#include "Dialog.h"
#include "Faults.h"
#include "Flows.h"
#include "Journal.h"
#include "Messages.h"
#include "core/CommaList.h"
#include "core/Error.h"
#include "core/Text.h"
#include "tools/onec/portable/OnecFiles.h"

namespace vedaris::onec {
namespace {

constexpr WORD kArchiveEdit = 1001;
constexpr WORD kBrowseButton = 1002;
constexpr WORD kMaskList = 1003;
constexpr WORD kSaveButton = 1004;
constexpr UINT kDoSave = WM_APP + 1;

const wchar_t* const kDefaultMasks[] = {L"*.dbf", L"*.cdx", L"1cv7.md", L"*.txt"};

DialogTemplate SaveDataLayout() {
  DialogTemplate layout(L"Сохранение данных", 260, 150);
  layout.Add(DialogTemplate::kStatic, L"Имя файла архива:", 0xFFFF, SS_LEFT, 8, 8, 200, 9);
  layout.Add(DialogTemplate::kEdit, L"", kArchiveEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8,
             19, 222, 13);
  layout.Add(DialogTemplate::kButton, L"...", kBrowseButton, BS_PUSHBUTTON | WS_TABSTOP, 234, 19,
             18, 13);
  layout.Add(DialogTemplate::kStatic, L"Сохранять файлы:", 0xFFFF, SS_LEFT, 8, 38, 200, 9);
  layout.Add(DialogTemplate::kListBox, L"", kMaskList,
             LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 49, 244, 72);
  layout.Add(DialogTemplate::kButton, L"&Сохранить", kSaveButton,
             BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 142, 128, 52, 14);
  layout.Add(DialogTemplate::kButton, L"Закрыть", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 200, 128,
             52, 14);
  return layout;
}

class SaveDataDialog : public Dialog {
 public:
  explicit SaveDataDialog(Session& session) : Dialog(SaveDataLayout()), session_(session) {}

 protected:
  void OnInit() override {
    for (const wchar_t* mask : kDefaultMasks) {
      SendDlgItemMessageW(hwnd_, kMaskList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mask));
    }
    HangIfPlanned(hwnd_, L"save");
  }

  void OnCommand(WORD id, WORD code, HWND) override {
    if (id == kSaveButton && code == BN_CLICKED && !working_) {
      // Posted, so that a click sent from another program returns before any question opens.
      PostMessageW(hwnd_, kDoSave, 0, 0);
    } else if (id == IDCANCEL) {
      if (working_) {
        closeAsked_ = true;
      } else {
        End(IDCANCEL);
      }
    }
  }

  void OnPrivate(UINT message, WPARAM, LPARAM) override {
    if (message != kDoSave || working_) return;
    working_ = true;
    try {
      Save();
    } catch (const Error& e) {
      Complain(hwnd_, L"Конфигуратор", e.Message());
    }
    working_ = false;
    if (closeAsked_ && hwnd_) End(IDCANCEL);
  }

 private:
  std::vector<std::wstring> Masks() const {
    std::vector<std::wstring> masks;
    const LRESULT count = SendDlgItemMessageW(hwnd_, kMaskList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendDlgItemMessageW(hwnd_, kMaskList, LB_GETTEXTLEN, i, 0);
      if (length < 0) continue;
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      SendDlgItemMessageW(hwnd_, kMaskList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      masks.push_back(text);
    }
    return masks;
  }

  void Save() {
    const std::wstring typed = Trim(ItemText(kArchiveEdit));
    const std::vector<std::wstring> masks = Masks();
    Journal(L"save", {{L"archive", typed}, {L"masks", WriteCommaList(masks)}});
    CrashIfPlanned(L"save");
    if (!Faults().saveComplaint.empty()) {
      Complain(hwnd_, L"Конфигуратор", Faults().saveComplaint);
      return;
    }
    if (typed.empty()) {
      Complain(hwnd_, L"Конфигуратор", L"Не указано имя файла архива!");
      return;
    }
    if (masks.empty()) {
      Complain(hwnd_, L"Конфигуратор", L"Не указаны файлы для сохранения!");
      return;
    }
    const std::wstring archive = FullPath(typed);
    if (!FolderExists(FolderOf(archive))) {
      Complain(hwnd_, L"Конфигуратор", L"Не найден каталог " + FolderOf(archive));
      return;
    }
    if (FolderExists(archive)) {
      Complain(hwnd_, L"Конфигуратор", L"Неверное имя файла архива: " + archive);
      return;
    }
    if (FileExists(archive) || Faults().existingArchiveQuestion) {
      if (Withheld(L"question")) return;
      if (!AskYesNo(hwnd_, L"Конфигуратор",
                    L"Файл " + archive + L" уже существует.\nЗаменить существующий файл?")) {
        Journal(L"save.cancelled", {{L"archive", archive}});
        return;
      }
    }

    const FaultPlan& plan = Faults();
    const bool faulty = plan.ArchiveFaultsFor(session_.title);
    // The archive never takes itself (or its temporary file) in when it lies in the base folder.
    std::vector<std::wstring> files;
    for (const std::wstring& file : SelectFiles(ListFiles(session_.baseDir, true), masks)) {
      const std::wstring full = FullPath(session_.baseDir + file);
      if (EqualsNoCase(full, archive) || EqualsNoCase(full, archive + L".~tmp")) continue;
      if (faulty && FaultPlan::SameEntry(file, plan.archiveLeftOut)) {
        JournalArchiveFault(L"left_out", archive, file);
        continue;
      }
      files.push_back(file);
    }

    ProgressWindow progress(L"Сохранение...", L"Сохранение данных в " + archive);
    progress.Open(hwnd_);
    const int delay = Faults().DelayAt(L"save");
    std::uint64_t bytes = 0;
    try {
      const auto write = [&](std::ostream& out) {
        ZipWriter zip(out, plan.archiveDeflated ? ZipMethod::kDeflated : ZipMethod::kStored);
        for (std::size_t i = 0; i < files.size(); ++i) {
          const std::wstring path = session_.baseDir + files[i];
          const std::string data = ReadWholeFile(path);
          const bool damaged = faulty && FaultPlan::SameEntry(files[i], plan.archiveCorrupted);
          if (damaged) JournalArchiveFault(L"corrupted", archive, files[i]);
          zip.Add(files[i], data, FileZipTime(path), damaged);
          bytes += data.size();
          progress.SetPercent(static_cast<int>((i + 1) * 100 / files.size()));
          PumpFor(files.empty() ? 0 : delay / static_cast<int>(files.size()));
        }
        if (files.empty()) PumpFor(delay);
        if (!Faults().saveFailure.empty()) throw Error(Faults().saveFailure);
        zip.Finish();
      };
      if (faulty && plan.archiveNotWritten) {
        // Everything as when saving, and nothing written.
        std::ostringstream nowhere;
        write(nowhere);
        JournalArchiveFault(L"not_written", archive);
      } else {
        WriteReplacing(archive, write);
        if (faulty && plan.archiveTruncated) TruncateArchive(archive);
      }
    } catch (const Error& e) {
      progress.Close();
      Journal(L"save.failed", {{L"archive", archive}, {L"text", e.Message()}});
      Complain(hwnd_, L"Конфигуратор", L"Ошибка при сохранении данных.\n" + e.Message());
      return;
    }
    progress.Close();
    Journal(L"saved", {{L"archive", archive},
                       {L"files", std::to_wstring(files.size())},
                       {L"bytes", std::to_wstring(bytes)}});
    Inform(hwnd_, L"Сохранение данных", L"Сохранение данных успешно завершено.");
  }

  Session& session_;
  bool working_ = false;
  bool closeAsked_ = false;
};

}  // namespace

void RunSaveData(Session& session) {
  if (Withheld(L"save")) return;
  SaveDataDialog dialog(session);
  dialog.RunModal(session.mainWindow);
}

}  // namespace vedaris::onec
