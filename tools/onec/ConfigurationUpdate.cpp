// Loading and merging configurations, and saving the configuration with the restructuring of
// the data.
//
//   "Открыть файл конфигурации": Имя файла: [EDIT] [Открыть] [Отмена]; any command with the OK
//   identifier takes the file.
//   Load: after reading the file, the question "Конфигуратор" whether to load it.
//   Merge: the window "Объединение конфигураций" with two groups of radio buttons (priority:
//   "Текущая конфигурация" / "Загружаемая конфигурация"; method: "Замещать объекты" /
//   "Объединять объекты"); its seventh button is OK, which closes it. A while later (the fault
//   plan's delay.merge, else half a second) the merge window of the same title comes, with a
//   progress bar, and stays while the merge runs. A configuration the Configurator refuses gets
//   a message titled "Конфигуратор" instead of the parameters.
//   Save: the question "Конфигуратор", the window "Реорганизация информации" with "Принять", and
//   the closing message "Конфигуратор". Only "Принять" writes the base's 1cv7.md.

#include "Dialog.h"
#include "Faults.h"
#include "Flows.h"
#include "Journal.h"
#include "Messages.h"
#include "core/Error.h"
#include "core/Text.h"

namespace vedaris::onec {
namespace {

constexpr WORD kFileEdit = 1301;
constexpr WORD kPriorityGroup = 1400;
constexpr WORD kPriorityCurrent = 1401;
constexpr WORD kPriorityLoaded = 1402;
constexpr WORD kMethodGroup = 1403;
constexpr WORD kMethodReplace = 1404;
constexpr WORD kMethodMerge = 1405;
constexpr WORD kHelpButton = 1406;
constexpr WORD kMarkAllButton = 1407;
constexpr WORD kObjectList = 1408;
constexpr WORD kChangeList = 1501;

constexpr const wchar_t* kMergeTitle = L"Объединение конфигураций";
// From the OK of the merge's parameters to the merge window, unless the fault plan says; a
// program that drives the merge must wait for that window, not take the one it pressed for it.
constexpr int kMergeWindowAfterMs = 500;
// How long the merge window shows, so that whoever waits for its end sees it first.
constexpr int kMergingMs = 1000;

DialogTemplate OpenFileLayout() {
  DialogTemplate layout(L"Открыть файл конфигурации", 260, 66);
  layout.Add(DialogTemplate::kStatic, L"Имя файла:", 0xFFFF, SS_LEFT, 8, 10, 44, 9);
  if (!Faults().openFileWithoutEdit) {
    layout.Add(DialogTemplate::kEdit, L"", kFileEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 54,
               8, 198, 13);
  }
  layout.Add(DialogTemplate::kStatic, L"Тип файлов: Файл конфигурации (1cv7.md)", 0xFFFF, SS_LEFT,
             8, 28, 244, 9);
  layout.Add(DialogTemplate::kButton, L"Открыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
             142, 44, 52, 14);
  layout.Add(DialogTemplate::kButton, L"Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 200, 44, 52,
             14);
  return layout;
}

class OpenFileDialog : public Dialog {
 public:
  OpenFileDialog() : Dialog(OpenFileLayout()) {}
  std::wstring file;

 protected:
  void OnInit() override { HangIfPlanned(hwnd_, L"open_file"); }
  void OnCommand(WORD id, WORD, HWND) override {
    if (id == IDOK) {
      file = Trim(ItemText(kFileEdit));
      End(IDOK);
    } else if (id == IDCANCEL) {
      End(IDCANCEL);
    }
  }
};

// The chosen configuration file, or empty text when the dialog was cancelled or withheld.
std::wstring ChooseConfigurationFile(Session& session) {
  if (Withheld(L"open_file")) return {};
  OpenFileDialog dialog;
  if (dialog.RunModal(session.mainWindow) != IDOK) return {};
  Journal(L"open_file", {{L"file", dialog.file}});
  return dialog.file;
}

// A complaint about the file itself, or empty text when it holds a configuration.
std::wstring FileProblem(const std::wstring& file) {
  if (file.empty()) return L"Не указан файл конфигурации!";
  if (!FileExists(file)) return L"Файл " + file + L" не найден!";
  if (!LooksLikeConfiguration(file)) return L"Файл " + file + L" не является файлом конфигурации!";
  return {};
}

DialogTemplate MergeLayout() {
  DialogTemplate layout(kMergeTitle, 300, 186);
  // The buttons' order matters to whoever presses the seventh one: groups and radio buttons are
  // buttons too.
  layout.Add(DialogTemplate::kButton, L"Приоритет", kPriorityGroup, BS_GROUPBOX, 8, 6, 140, 42);
  layout.Add(DialogTemplate::kButton, L"Текущая конфигурация", kPriorityCurrent,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 18, 128, 10);
  layout.Add(DialogTemplate::kButton, L"Загружаемая конфигурация", kPriorityLoaded,
             BS_AUTORADIOBUTTON, 14, 32, 128, 10);
  layout.Add(DialogTemplate::kButton, L"Метод объединения", kMethodGroup, BS_GROUPBOX | WS_GROUP,
             152, 6, 140, 42);
  layout.Add(DialogTemplate::kButton, L"Замещать объекты", kMethodReplace,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 158, 18, 128, 10);
  layout.Add(DialogTemplate::kButton, L"Объединять объекты", kMethodMerge, BS_AUTORADIOBUTTON, 158,
             32, 128, 10);
  if (!Faults().mergeWithoutButtons) {
    layout.Add(DialogTemplate::kButton, L"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 240,
               56, 52, 14);
    layout.Add(DialogTemplate::kButton, L"Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 240, 74,
               52, 14);
    layout.Add(DialogTemplate::kButton, L"Справка", kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 240,
               92, 52, 14);
    layout.Add(DialogTemplate::kButton, L"Отметить все", kMarkAllButton, BS_PUSHBUTTON | WS_TABSTOP,
               240, 110, 52, 14);
  }
  layout.Add(DialogTemplate::kStatic, L"Объекты конфигурации:", 0xFFFF, SS_LEFT, 8, 56, 200, 9);
  layout.Add(DialogTemplate::kListBox, L"", kObjectList,
             LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 67, 226, 108);
  return layout;
}

class MergeDialog : public Dialog {
 public:
  explicit MergeDialog(const std::wstring& file) : Dialog(MergeLayout()), file_(file) {}
  bool loadedHasPriority = false;

 protected:
  void OnInit() override {
    // The Configurator's own choice until someone changes it.
    CheckRadioButton(hwnd_, kPriorityCurrent, kPriorityLoaded, kPriorityCurrent);
    CheckRadioButton(hwnd_, kMethodReplace, kMethodMerge, kMethodMerge);
    for (const wchar_t* object : {L"Константы", L"Справочники", L"Документы", L"Журналы документов",
                                  L"Перечисления", L"Отчеты", L"Обработки"}) {
      SendDlgItemMessageW(hwnd_, kObjectList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object));
    }
    HangIfPlanned(hwnd_, L"merge");
  }

  // OK takes the radio buttons as they are and closes the window; the merge follows.
  void OnCommand(WORD id, WORD, HWND) override {
    if (id == IDOK) {
      auto checked = [this](WORD button) {
        return IsDlgButtonChecked(hwnd_, button) == BST_CHECKED;
      };
      loadedHasPriority = checked(kPriorityLoaded);
      Journal(L"merge", {{L"file", file_},
                         {L"current", checked(kPriorityCurrent) ? L"1" : L"0"},
                         {L"loaded", checked(kPriorityLoaded) ? L"1" : L"0"},
                         {L"replace", checked(kMethodReplace) ? L"1" : L"0"},
                         {L"merge", checked(kMethodMerge) ? L"1" : L"0"}});
      CrashIfPlanned(L"merge");
      End(IDOK);
    } else if (id == IDCANCEL) {
      End(IDCANCEL);
    }
  }

 private:
  std::wstring file_;
};

DialogTemplate RestructureLayout() {
  DialogTemplate layout(L"Реорганизация информации", 280, 150);
  layout.Add(DialogTemplate::kStatic, L"Изменения структуры информации:", 0xFFFF, SS_LEFT, 8, 8,
             260, 9);
  layout.Add(DialogTemplate::kListBox, L"", kChangeList,
             LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 8, 19, 264,
             100);
  if (!Faults().restructureWithoutAccept) {
    layout.Add(DialogTemplate::kButton, L"Принять", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
               162, 128, 52, 14);
  }
  layout.Add(DialogTemplate::kButton, L"Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 220, 128, 52,
             14);
  return layout;
}

class RestructureDialog : public Dialog {
 public:
  explicit RestructureDialog(std::vector<std::wstring> changes)
      : Dialog(RestructureLayout()), changes_(std::move(changes)) {}

 protected:
  void OnInit() override {
    for (const std::wstring& change : changes_) {
      SendDlgItemMessageW(hwnd_, kChangeList, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(change.c_str()));
    }
  }
  void OnCommand(WORD id, WORD, HWND) override {
    if (id == IDOK || id == IDCANCEL) End(id);
  }

 private:
  std::vector<std::wstring> changes_;
};

}  // namespace

void RunLoadChanges(Session& session) {
  const std::wstring file = ChooseConfigurationFile(session);
  if (file.empty()) return;
  CrashIfPlanned(L"load");
  DelayIfPlanned(L"load");
  const std::wstring problem = FileProblem(file);
  if (!problem.empty()) {
    Complain(session.mainWindow, L"Конфигуратор", problem);
    return;
  }
  if (Withheld(L"question")) return;
  if (!AskYesNo(session.mainWindow, L"Конфигуратор",
                L"Прочитана конфигурация из файла " + file +
                    L".\nЗагрузить изменения в текущую конфигурацию?")) {
    Journal(L"load.cancelled", {{L"file", file}});
    return;
  }
  session.pendingConfiguration = FullPath(file);
  session.pendingFrom = L"load";
  Journal(L"loaded", {{L"file", session.pendingConfiguration}});
}

void RunMergeConfigurations(Session& session) {
  const std::wstring file = ChooseConfigurationFile(session);
  if (file.empty()) return;
  CrashIfPlanned(L"analysis");
  DelayIfPlanned(L"analysis");
  std::wstring refusal = Faults().mergeRefusal;
  if (refusal.empty()) refusal = FileProblem(file);
  if (!refusal.empty()) {
    Journal(L"merge.refused", {{L"file", file}, {L"text", refusal}});
    Complain(session.mainWindow, L"Конфигуратор", refusal);
    return;
  }
  if (Withheld(L"merge")) return;
  MergeDialog dialog(file);
  if (dialog.RunModal(session.mainWindow) != IDOK) return;
  // Without the merge window the merge never happens.
  if (Withheld(L"merging")) return;
  if (Faults().DelayAt(L"merge", -1) >= 0) {
    DelayIfPlanned(L"merge");
  } else {
    PumpFor(kMergeWindowAfterMs);
  }
  ProgressWindow merging(kMergeTitle, L"Объединение конфигураций: " + file);
  merging.Open(session.mainWindow);
  for (int percent = 10; percent <= 100; percent += 10) {
    PumpFor(kMergingMs / 10);
    merging.SetPercent(percent);
  }
  merging.Close();
  // With the loaded configuration in charge the base takes it over; with the current one in
  // charge the base keeps its own, and saving changes nothing in it.
  if (dialog.loadedHasPriority) {
    session.pendingConfiguration = FullPath(file);
    session.pendingFrom = L"merge";
  }
  Journal(L"merged",
          {{L"file", file}, {L"takes", dialog.loadedHasPriority ? L"loaded" : L"current"}});
}

void RunSaveConfiguration(Session& session) {
  HWND owner = session.mainWindow;
  const bool changed = !session.pendingConfiguration.empty();
  if (Withheld(L"question")) return;
  if (!AskYesNo(owner, L"Конфигуратор",
                changed ? L"Конфигурация изменена.\nСохранить изменения и выполнить реорганизацию "
                          L"информации?"
                        : L"Сохранить конфигурацию?")) {
    Journal(L"save_configuration.cancelled");
    return;
  }
  if (Withheld(L"restructure")) return;
  std::vector<std::wstring> changes;
  if (changed) {
    changes.push_back(L"Конфигурация заменяется: " + session.pendingConfiguration);
  } else {
    changes.push_back(L"Изменений структуры нет");
  }
  RestructureDialog restructure(changes);
  if (restructure.RunModal(owner) != IDOK) {
    Journal(L"restructure.cancelled");
    return;
  }
  CrashIfPlanned(L"restructure");
  DelayIfPlanned(L"restructure");
  if (changed) {
    const std::wstring target = session.baseDir + L"1cv7.md";
    try {
      const std::string bytes = ReadWholeFile(session.pendingConfiguration);
      WriteReplacing(target, [&](std::ostream& out) { out.write(bytes.data(), bytes.size()); });
    } catch (const Error& e) {
      Journal(L"restructure.failed", {{L"text", e.Message()}});
      Complain(owner, L"Конфигуратор", L"Ошибка реорганизации информации.\n" + e.Message());
      return;
    }
    Journal(
        L"configuration.replaced",
        {{L"md", target}, {L"from", session.pendingConfiguration}, {L"by", session.pendingFrom}});
    session.pendingConfiguration.clear();
    session.pendingFrom.clear();
  }
  Journal(L"restructured", {{L"changed", changed ? L"1" : L"0"}});
  Inform(owner, L"Конфигуратор", L"Реорганизация информации успешно завершена.");
}

}  // namespace vedaris::onec
