#include "editor/WizardModel.h"

#include <algorithm>

#include "bases/StartOneC.h"
#include "core/Text.h"

namespace vedaris {

namespace page = wizard_page;

const std::vector<std::wstring> kActionTypeItems = {
    L"Запустить 1С: Предприятие", L"Копировать файлы", L"Запустить внешнее приложение",
    L"Обновление регламентных отчетов отчетов"};
const std::vector<std::wstring> kStartModeItems = {L"1С:Предприятие", L"Конфигуратор", L"Монитор"};
const std::vector<std::wstring> kPriorityItems = {L"Текущая конфигурация",
                                                  L"Загружаемая конфигурация"};
const std::vector<std::wstring> kMergeMethodItems = {L"Замещать объекты", L"Объединять объекты"};
const std::vector<std::wstring> kInitialDataMasks = {
    L"*.DBF", L"1CV7.DD", L"1CV7.MD", L"1CV7.ORD", L"1CV7.SPL", L"USRDEF\\USERS.USR"};
const std::vector<std::wstring> kInitialCopyMasks = {L"v7plus.*",
                                                     L"EXTFORMS\\*.*",
                                                     L"EXTFORMS\\PrnForms\\*.*",
                                                     L"EXTFORMS\\Equip\\*.*",
                                                     L"EXTFORMS\\Calendar\\*.*",
                                                     L"EXTFORMS\\Rp06*.*\\*.*",
                                                     L"EXTFORMS\\Rp07*.*\\*.*",
                                                     L""};

namespace {

constexpr int kModeConfigurator = 1;

constexpr const wchar_t* kKeptArchivesMessage =
    L"Укажите, сколько последних архивов хранить, числом от 0 до 9999 (0 - хранить все)!";

int IndexOfNoCase(const std::vector<std::wstring>& list, std::wstring_view text, int skip = -1) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (static_cast<int>(i) != skip && EqualsNoCase(list[i], text)) return static_cast<int>(i);
  }
  return -1;
}

bool IsEntry(const std::vector<std::wstring>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

WizardModel::WizardModel() {
  controls_.ActionList = 0;
  currentStep_ = page::kActionType;
  hasNextStep_ = true;
}

std::wstring WizardModel::NextCaption() const {
  return hasNextStep_ ? kNextCaption : kFinishCaption;
}

NextResult WizardModel::btnNextClick() {
  const WizardControls& c = controls_;
  NextResult result;
  auto finish = [&result] { result.outcome = NextOutcome::Finished; };
  // A page with a check moves on only when the check passes.
  auto passes = [this, &result](int pageLeft) {
    if (auto failure = CheckPage(pageLeft)) {
      result.outcome = NextOutcome::CheckFailed;
      result.message = *failure;
      return false;
    }
    return true;
  };

  switch (currentStep_) {
    case page::kActionType:
      switch (c.ActionList) {
        case 0:
          GoTo(page::kStart1C);
          hasNextStep_ = c.ComboBox3 == kConfiguratorItem;
          break;
        case 1:
          GoTo(page::kCopyFiles);
          hasNextStep_ = false;
          break;
        case 2:
          GoTo(page::kRunProgram);
          hasNextStep_ = false;
          break;
        case 3:
          GoTo(page::kReports);
          hasNextStep_ = false;
          break;
        default:  // no type chosen: stay on the page
          break;
      }
      break;
    case page::kStart1C:
      if (hasNextStep_) {
        GoTo(page::kBackup);
      } else {
        finish();
      }
      break;
    case page::kBackup:
      if (c.CheckBox1) {
        GoTo(page::kSaveData);
      } else if (c.CheckBox2) {
        GoTo(page::kUnloadData);
      } else {
        GoTo(page::kConfiguration);
        hasNextStep_ = UpdateChosen();
      }
      break;
    case page::kSaveData:
    case page::kUnloadData:
      if (passes(currentStep_)) {
        GoTo(page::kConfiguration);
        hasNextStep_ = UpdateChosen();
      }
      break;
    case page::kConfiguration:
      hasNextStep_ = false;
      if (c.CheckBox6) {
        GoTo(page::kLoadConfig);
      } else if (c.CheckBox7) {
        GoTo(page::kMergeConfig);
      } else {
        finish();
      }
      break;
    case page::kLoadConfig:
    case page::kMergeConfig:
    case page::kCopyFiles:
    case page::kRunProgram:
    case page::kReports:
      if (passes(currentStep_)) finish();
      break;
    default:
      break;
  }
  return result;
}

void WizardModel::btnBackClick() {
  // The back button is disabled on the first page.
  if (currentStep_ <= page::kActionType) return;
  hasNextStep_ = true;
  switch (currentStep_) {
    case page::kStart1C:
    case page::kCopyFiles:
    case page::kRunProgram:
    case page::kReports:
      GoTo(page::kActionType);
      break;
    case page::kBackup:
      GoTo(page::kStart1C);
      break;
    case page::kSaveData:
    case page::kUnloadData:
      GoTo(page::kBackup);
      break;
    case page::kConfiguration:
      if (controls_.CheckBox1) {
        GoTo(page::kSaveData);
      } else if (controls_.CheckBox2) {
        GoTo(page::kUnloadData);
      } else {
        GoTo(page::kBackup);
      }
      break;
    case page::kLoadConfig:
    case page::kMergeConfig:
      GoTo(page::kConfiguration);
      break;
    default:
      break;
  }
}

void WizardModel::ComboBox3Change(int mode) {
  controls_.ComboBox3 = mode;
  // "Монопольно" as in the selection window's start: chosen in user mode only, always for the
  // Configurator, never for the monitor. Only the Configurator has pages after this one.
  controls_.CheckBox3Enabled = ExclusiveChoosable(mode);
  controls_.CheckBox3 = ExclusiveForMode(mode, controls_.CheckBox3);
  if (mode >= kUserModeItem && mode <= kMonitorItem) hasNextStep_ = mode == kConfiguratorItem;
}

void WizardModel::Edit2Change(std::wstring_view text) {
  if (text == controls_.Edit2) return;
  controls_.Edit2 = text;
  controls_.Edit2Sealed = false;
}

void WizardModel::Edit5Change(std::wstring_view text) {
  if (text == controls_.Edit5) return;
  controls_.Edit5 = text;
  controls_.Edit5Sealed = false;
}

void WizardModel::Edit6Change(std::wstring_view text) {
  if (text == controls_.Edit6) return;
  controls_.Edit6 = text;
  controls_.Edit5Sealed = false;
}

void WizardModel::CheckBox1Click(bool checked) {
  controls_.CheckBox1 = checked;
  if (checked) controls_.CheckBox2 = false;
}

void WizardModel::CheckBox2Click(bool checked) {
  controls_.CheckBox2 = checked;
  if (checked) controls_.CheckBox1 = false;
}

void WizardModel::CheckBox6Click(bool checked) {
  controls_.CheckBox6 = checked;
  if (checked) controls_.CheckBox7 = false;
  hasNextStep_ = UpdateChosen();
}

void WizardModel::CheckBox7Click(bool checked) {
  controls_.CheckBox7 = checked;
  if (checked) controls_.CheckBox6 = false;
  hasNextStep_ = UpdateChosen();
}

std::optional<int> KeptArchives(std::wstring_view field) {
  if (field.empty()) return 0;
  if (field.size() > 4 ||
      !std::all_of(field.begin(), field.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return std::nullopt;
  return ToIntOr(field, 0);
}

std::optional<WizardMessage> WizardModel::CheckPage(int pageLeft) const {
  // A field counts as empty only without any character: blanks are text here.
  const WizardControls& c = controls_;
  switch (pageLeft) {
    case page::kSaveData:
      if (c.ListBox1.empty())
        return WizardMessage{L"Укажите одну или несколько масок файлов!", L"Сохранение данных"};
      if (c.Edit3.empty())
        return WizardMessage{L"Укажите имя архива для сохранения данных!", L"Сохранение данных"};
      if (!KeptArchives(c.Edit17)) return WizardMessage{kKeptArchivesMessage, L"Сохранение данных"};
      break;
    case page::kUnloadData:
      if (c.Edit4.empty())
        return WizardMessage{L"Укажите имя архива для выгрузки данных!", L"Выгрузка данных"};
      if ((!c.Edit5.empty() || !c.Edit6.empty()) && c.Edit5 != c.Edit6)
        return WizardMessage{L"Пароли не совпадают! Повторите ввод паролей!", L"Выгрузка данных"};
      if (!KeptArchives(c.Edit18)) return WizardMessage{kKeptArchivesMessage, L"Выгрузка данных"};
      break;
    case page::kLoadConfig:
      if (c.Edit7.empty())
        return WizardMessage{L"Укажите путь до конфигурации!", L"Загрузка изменений"};
      break;
    case page::kMergeConfig:
      if (c.Edit8.empty())
        return WizardMessage{L"Укажите путь до конфигурации!", L"Объединение конфигураций"};
      break;
    case page::kCopyFiles:
      if (c.Edit11.empty())
        return WizardMessage{L"Укажите путь откуда копировать файлы!", L"Копирование файлов"};
      if (c.Edit12.empty())
        return WizardMessage{L"Укажите путь куда копировать файлы!", L"Копирование файлов"};
      if (c.ListBox2.empty())
        return WizardMessage{L"Укажите хотябы одну маску файлов для копирования!",
                             L"Копирование файлов"};
      break;
    case page::kRunProgram:
      if (c.Edit13.empty())
        return WizardMessage{L"Укажите путь до приложения!", L"Запуск приложения"};
      break;
    case page::kReports:
      if (c.Edit14.empty())
        return WizardMessage{L"Укажите путь до обновлений отчетности!",
                             L"Регламентированные отчеты"};
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool WizardModel::Button1Click(MaskListField field, std::wstring_view answer) {
  std::vector<std::wstring>& list = MaskList(field);
  std::wstring mask = Trim(answer);
  if (IndexOfNoCase(list, mask) >= 0) return false;
  list.push_back(std::move(mask));
  return true;
}

bool WizardModel::Button2Click(MaskListField field, int selected) {
  std::vector<std::wstring>& list = MaskList(field);
  if (!IsEntry(list, selected)) return false;
  list.erase(list.begin() + selected);
  return true;
}

bool WizardModel::Button3Click(MaskListField field, int selected, std::wstring_view answer) {
  std::vector<std::wstring>& list = MaskList(field);
  if (!IsEntry(list, selected)) return false;
  std::wstring mask = Trim(answer);
  if (IndexOfNoCase(list, mask, selected) >= 0) return false;
  if (list[selected] == mask) return false;
  list[selected] = std::move(mask);
  return true;
}

std::wstring WizardModel::ChangePrompt(MaskListField field, int selected) const {
  const std::vector<std::wstring>& list = controls_.*field;
  return IsEntry(list, selected) ? Trim(list[selected]) : std::wstring();
}

std::wstring FolderDialogStart(std::wstring_view fieldText) {
  return Trim(fieldText);
}

std::wstring FolderChoiceText(std::wstring_view chosenFolder) {
  return WithTrailingBackslash(chosenFolder);
}

FileDialogSettings FileDialogFor(BrowseKind kind) {
  switch (kind) {
    case BrowseKind::Program1C:
      return {L"1С:Предприятие|1Cv7.exe;1Cv7l.exe;1Cv7s.exe", L"Укажите путь до 1С:Предприятия"};
    case BrowseKind::Configuration:
      return {L"Конфигурация 1С |*.md|Все файлы|*.*", L"Укажите путь до конфигурации"};
    case BrowseKind::Program:
      return {
          L"Программы (*.exe,*.com)|*.exe;*.com|Пакетные файлы (*.bat,*.cmd)|*.bat;*.cmd|"
          L"Все файлы|*.*",
          L"Укажите путь программы"};
    case BrowseKind::None:
    case BrowseKind::Folder:
    case BrowseKind::Archive:
      break;
  }
  return {L"ZIP Архив |*.zip|Все файлы|*.*", L"Укажите путь до файла архива"};
}

std::size_t InsertAtCaret(std::wstring& field, std::size_t selStart, std::size_t selLength,
                          std::wstring_view text) {
  selStart = std::min(selStart, field.size());
  selLength = std::min(selLength, field.size() - selStart);
  field.replace(selStart, selLength, text);
  return selStart + text.size();
}

}  // namespace vedaris
