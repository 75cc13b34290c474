#pragma once

// The new-action wizard without its window: the contents of every control of its eleven pages,
// the page flow forward and back, the checks made when a page is left and the mask list edits.
// The window (TForm4) shows the page `CurrentStep()`, enables "< Назад" by `BackEnabled()`,
// captions the next button by `NextCaption()`, copies what the user types into `Controls()` and
// calls the handler of the same name here; after each call it shows the controls again, since a
// handler may change other controls (the exclusive check box pairs, "Монопольно").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// Pages of the wizard, in page order (TabSheet1 is page 0, TabSheet11 page 10).
namespace wizard_page {
inline constexpr int kActionType = 0;     // "Тип действия"
inline constexpr int kStart1C = 1;        // "Запуск 1С"
inline constexpr int kBackup = 2;         // "Резервирование"
inline constexpr int kSaveData = 3;       // "Сохранение"
inline constexpr int kUnloadData = 4;     // "Выгрузка"
inline constexpr int kConfiguration = 5;  // "Конфигурация"
inline constexpr int kLoadConfig = 6;     // "Загрузка"
inline constexpr int kMergeConfig = 7;    // "Объединение"
inline constexpr int kCopyFiles = 8;      // "Копирование файлов"
inline constexpr int kRunProgram = 9;     // "Запуск приложения"
inline constexpr int kReports = 10;       // "Обновление отчетов"
inline constexpr int kCount = 11;
}  // namespace wizard_page

inline constexpr const wchar_t* kWizardCaption = L"НОВОЕ ДЕЙСТВИЕ";
inline constexpr const wchar_t* kNextCaption = L"Далее >";
inline constexpr const wchar_t* kFinishCaption = L"Готово";
inline constexpr const wchar_t* kConfigurationFileTemplate = L"%ФАЙЛ|Конфигурации|1cv7.md%";
inline constexpr const wchar_t* kArchiveNameTemplate = L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip";
// Beside a password field while the stored password does not open here (Edit2Sealed, Edit5Sealed).
inline constexpr const wchar_t* kSealedPasswordNote =
    L"Сохраненный пароль не открывается здесь: введите его заново";

// The items of the radio group and the drop-down lists, in item order (item index = stored number).
extern const std::vector<std::wstring> kActionTypeItems;   // ActionList
extern const std::vector<std::wstring> kStartModeItems;    // ComboBox3
extern const std::vector<std::wstring> kPriorityItems;     // RadioGroup1
extern const std::vector<std::wstring> kMergeMethodItems;  // RadioGroup2
extern const std::vector<std::wstring> kInitialDataMasks;  // ListBox1
extern const std::vector<std::wstring> kInitialCopyMasks;  // ListBox2 (its eighth entry is empty)

// Contents of the wizard's controls, named after the controls. Radio groups and the drop-down
// list hold the index of the chosen item, check boxes their checked state, lists their entries.
// The initializers are the contents a new wizard shows.
struct WizardControls {
  std::wstring Caption = kWizardCaption;  // the window's caption

  // Page 0 "Тип действия".
  std::wstring Edit9 = L"Новое действие";  // the action's display name
  int ActionList = 0;                      // 0 start 1C:Enterprise, 1 copy, 2 program, 3 reports

  // Page 1 "Запуск 1С".
  int ComboBox3 = 0;  // 0 "1С:Предприятие", 1 "Конфигуратор", 2 "Монитор"
  std::wstring Edit10 = L"%ПУТЬ1С%";
  std::wstring RunFileName = L"%БАЗЫ%";
  std::wstring Edit1;      // user
  std::wstring Edit2;      // password, shown masked
  // The stored password does not open here (SealedPasswords, platform/Passwords.h): Edit2 shows
  // empty beside a note, and the stored value stays as it is until the text of Edit2 changes.
  bool Edit2Sealed = false;
  bool CheckBox3 = false;  // "Монопольно"
  bool CheckBox3Enabled = true;

  // Page 2 "Резервирование": at most one of the two is checked.
  bool CheckBox1 = false;  // "Сохранить данные"
  bool CheckBox2 = false;  // "Выгрузить данные"

  // Page 3 "Сохранение".
  std::vector<std::wstring> ListBox1 = kInitialDataMasks;
  std::wstring Edit3 = kArchiveNameTemplate;
  std::wstring Edit17 = L"0";  // "Хранить последних архивов:" (KeptArchives)

  // Page 4 "Выгрузка".
  std::wstring Edit4 = kArchiveNameTemplate;
  bool CheckBox5 = true;  // "Выгружать сведения о пользователях"
  std::wstring Edit5;     // archive password, shown masked
  std::wstring Edit6;     // its repetition, shown masked, never stored
  // The stored archive password does not open here: as Edit2Sealed, until Edit5 or Edit6 changes.
  bool Edit5Sealed = false;
  std::wstring Edit18 = L"0";  // "Хранить последних архивов:" (KeptArchives)

  // Page 5 "Конфигурация": at most one of the two is checked.
  bool CheckBox6 = false;  // "Загрузить измененную конфигурацию"
  bool CheckBox7 = false;  // "Объединение конфигураций"

  // Page 6 "Загрузка".
  std::wstring Edit7 = kConfigurationFileTemplate;

  // Page 7 "Объединение".
  std::wstring Edit8 = kConfigurationFileTemplate;
  int RadioGroup1 = 1;  // priority: 0 the current, 1 the loaded configuration
  int RadioGroup2 = 0;  // method: 0 replace objects, 1 merge objects

  // Page 8 "Копирование файлов".
  std::wstring Edit11 = L"%ПУТЬ%";
  std::wstring Edit12 = L"%БАЗЫ%";
  std::vector<std::wstring> ListBox2 = kInitialCopyMasks;

  // Page 9 "Запуск приложения".
  std::wstring Edit13;
  std::wstring Edit15;
  bool CheckBox4 = false;  // "Дождаться окончания выполнения приложения"

  // Page 10 "Обновление отчетов".
  std::wstring Edit14 = L"%ПУТЬ%";
  std::wstring Edit16 = L"%БАЗЫ%";
};

// A text field and a mask list of the wizard, as the buttons beside them name them.
using TextField = std::wstring WizardControls::*;
using MaskListField = std::vector<std::wstring> WizardControls::*;

// The number of archives to keep that a field "Хранить последних архивов:" holds: its digits as a
// whole number up to kMostKeptArchives, an empty field 0 (keep all); none for any other text.
inline constexpr int kMostKeptArchives = 9999;
std::optional<int> KeptArchives(std::wstring_view field);

// A message box over the wizard: information icon, button OK.
struct WizardMessage {
  std::wstring text;
  std::wstring caption;
  bool operator==(const WizardMessage&) const = default;
};

// What "Далее >" / "Готово" did.
enum class NextOutcome {
  Shown,        // the page `CurrentStep()` is on show (another page, or the same one)
  CheckFailed,  // the page's check failed: show `message`; the page stays with all its contents
  Finished,     // close the wizard with OK
};

struct NextResult {
  NextOutcome outcome = NextOutcome::Shown;
  WizardMessage message;  // only with CheckFailed
};

class WizardModel {
 public:
  // A new wizard: page 0, item 0 of ActionList chosen, more pages to come.
  WizardModel();

  WizardControls& Controls() { return controls_; }
  const WizardControls& Controls() const { return controls_; }

  int CurrentStep() const { return currentStep_; }
  bool HasNextStep() const { return hasNextStep_; }
  bool BackEnabled() const { return currentStep_ > 0; }
  // "Далее >" while another page follows, "Готово" on a last page.
  std::wstring NextCaption() const;

  NextResult btnNextClick();
  void btnBackClick();

  // The start mode chosen in ComboBox3.
  void ComboBox3Change(int mode);
  // The text of a password field changed. A different text is the user's password from then on,
  // in place of a stored one that does not open here; the same text (the field shown again) keeps
  // the stored one.
  void Edit2Change(std::wstring_view text);
  void Edit5Change(std::wstring_view text);
  void Edit6Change(std::wstring_view text);
  // A check box of an exclusive pair was clicked into `checked`: checking one unchecks the other.
  void CheckBox1Click(bool checked);
  void CheckBox2Click(bool checked);
  void CheckBox6Click(bool checked);
  void CheckBox7Click(bool checked);

  // The check made when `page` is left forward; nothing when it passes (or the page has none).
  std::optional<WizardMessage> CheckPage(int page) const;

  // Mask lists: the buttons beside a list act on it, ListBox1 (data files to save) or ListBox2
  // (files to copy).
  std::vector<std::wstring>& MaskList(MaskListField list) { return controls_.*list; }
  // Add: `answer` is the prompt's text, or its proposed text when the prompt was cancelled.
  // Returns whether the list changed (a duplicate, letter case ignored, is not added).
  bool Button1Click(MaskListField list, std::wstring_view answer);
  // Delete the selected entry (`selected` < 0: none). Returns whether the list changed.
  bool Button2Click(MaskListField list, int selected);
  // Change the selected entry to `answer` (trimmed), unless another entry equals it.
  bool Button3Click(MaskListField list, int selected, std::wstring_view answer);
  // What the prompt proposes when the selected entry is changed.
  std::wstring ChangePrompt(MaskListField list, int selected) const;

 private:
  void GoTo(int page) { currentStep_ = page; }
  bool UpdateChosen() const { return controls_.CheckBox6 || controls_.CheckBox7; }

  WizardControls controls_;
  int currentStep_ = 0;
  bool hasNextStep_ = true;
};

// The mask prompt of the list buttons.
inline constexpr const wchar_t* kMaskPromptCaption = L"Введите маску";
inline constexpr const wchar_t* kMaskPromptLabel = L"Маска:";
inline constexpr const wchar_t* kMaskPromptDefault = L"*.*";

// Browse buttons ("..."): each acts on its own field and opens the folder dialog or the file
// dialog for one kind of file. A folder button opens the folder dialog on its field's text without
// the surrounding blanks; the chosen folder replaces the field's whole text, ending with "\". A
// file button's chosen file replaces the field's whole text.
enum class BrowseKind { None, Folder, Program1C, Configuration, Program, Archive };
inline constexpr const wchar_t* kFolderDialogTitle = L"Укажите путь";
std::wstring FolderDialogStart(std::wstring_view fieldText);
std::wstring FolderChoiceText(std::wstring_view chosenFolder);

// The file dialog of a file kind (neither None nor Folder): its filter list and title.
struct FileDialogSettings {
  const wchar_t* filter;
  const wchar_t* title;
};
FileDialogSettings FileDialogFor(BrowseKind kind);

// Template buttons ("%"): the picked template goes into the button's own field. Inserts `text`
// into `field` at the caret, replacing the selected characters (`selStart`, `selLength`, clamped
// to the field). Returns the caret position after the inserted text.
std::size_t InsertAtCaret(std::wstring& field, std::size_t selStart, std::size_t selLength,
                          std::wstring_view text);

}  // namespace vedaris
