#include "editor/ParamsMapping.h"

#include <climits>

#include "bases/StartOneC.h"
#include "core/CommaList.h"
#include "core/Text.h"
#include "platform/Passwords.h"

namespace vedaris {

namespace {

constexpr int kTypeStart1C = 0;
constexpr int kTypeCopy = 1;
constexpr int kTypeProgram = 2;
constexpr int kTypeReports = 3;

void AddFlag(ActionParams& params, std::wstring_view key, bool checked) {
  params.Add(key, checked ? L"1" : L"0");
}

void AddNumber(ActionParams& params, std::wstring_view key, int number) {
  params.Add(key, IntToText(number));
}

bool IsFlag(const ActionParams& params, std::wstring_view key, std::wstring_view value) {
  return params.Value(key) == value;
}

// ХранитьАрхивов, only when the field keeps fewer than all (written as a plain number).
void AddKeptArchives(ActionParams& params, const std::wstring& field) {
  const int kept = KeptArchives(field).value_or(0);
  if (kept != 0) AddNumber(params, L"ХранитьАрхивов", kept);
}

// The field of ХранитьАрхивов as a run reads the key: a number of 1 or more, else "0" (keep all).
std::wstring KeptArchivesText(const ActionParams& params) {
  const int kept = params.IntValue(L"ХранитьАрхивов", 0);
  return kept > 0 ? IntToText(kept) : L"0";
}

std::vector<std::wstring> MaskListOf(const ActionParams& params) {
  std::wstring value = params.Value(L"Файлы");
  if (value.empty()) return {};
  return ReadCommaList(value);
}

// The index of an item chosen by `number`, or `initial` when the control has no such item.
int ItemOrInitial(int number, std::size_t itemCount, int initial) {
  return number >= 0 && static_cast<std::size_t>(number) < itemCount ? number : initial;
}

// Reads a key that chooses an item; an error names the key when its value is not a whole number.
std::optional<ParamsError> ReadWholeNumber(const ActionParams& params, std::wstring_view key,
                                           int& out) {
  std::wstring value = params.Value(key);
  long long number = 0;
  if (TryParseInt(value, number) && number >= INT_MIN && number <= INT_MAX) {
    out = static_cast<int>(number);
    return std::nullopt;
  }
  if (value.empty()) {
    return ParamsError{L"Не задано значение параметра " + std::wstring(key) + L"."};
  }
  return ParamsError{L"Значение параметра " + std::wstring(key) + L" не является целым числом: \"" +
                     value + L"\"."};
}

}  // namespace

void WizardToParams(const WizardControls& w, ActionParams& params) {
  params.Clear();
  AddNumber(params, L"ТипДействия", w.ActionList);
  switch (w.ActionList) {
    case kTypeStart1C:
      AddNumber(params, L"Режим", w.ComboBox3);
      params.Add(L"Путь1С", w.Edit10);
      params.Add(L"ПутьДоКонфигурации", w.RunFileName);
      params.Add(L"Пользователь", w.Edit1);
      params.Add(L"Пароль", w.Edit2);
      AddFlag(params, L"Монопольно", w.CheckBox3);
      if (w.ComboBox3 != kConfiguratorItem) break;
      if (w.CheckBox1) {
        params.Add(L"РежимСохранения", L"1");
        params.Add(L"Файлы", WriteCommaList(w.ListBox1));
        params.Add(L"ПутьДоАрхива", w.Edit3);
        AddKeptArchives(params, w.Edit17);
      } else if (w.CheckBox2) {
        params.Add(L"РежимСохранения", L"2");
        params.Add(L"ПутьДоАрхива", w.Edit4);
        AddFlag(params, L"СписокПользователей", w.CheckBox5);
        params.Add(L"ПарольНаАрхив", w.Edit5);
        AddKeptArchives(params, w.Edit18);
      }
      if (w.CheckBox6) {
        params.Add(L"РежимОбъединения", L"1");
        params.Add(L"ПутьДоНовойКонфигурации", w.Edit7);
      } else if (w.CheckBox7) {
        params.Add(L"РежимОбъединения", L"2");
        params.Add(L"ПутьДоНовойКонфигурации", w.Edit8);
        AddNumber(params, L"ПриоритетКонфигурации", w.RadioGroup1);
        AddNumber(params, L"МетодОбъединения", w.RadioGroup2);
      }
      break;
    case kTypeCopy:
      params.Add(L"ОткудаКопировать", w.Edit11);
      params.Add(L"КудаКопировать", w.Edit12);
      params.Add(L"Файлы", WriteCommaList(w.ListBox2));
      break;
    case kTypeProgram:
      params.Add(L"ПутьДоПриложения", w.Edit13);
      params.Add(L"ПараметрыЗапуска", w.Edit15);
      AddFlag(params, L"ОжидатьОкончания", w.CheckBox4);
      break;
    case kTypeReports:
      params.Add(L"ПутьДоОбновлений", w.Edit14);
      params.Add(L"ПутьДоКонфигурации", w.Edit16);
      break;
    default:
      break;
  }
}

std::optional<ParamsError> ParamsToWizard(const ActionParams& params, WizardControls& wizard,
                                          SealedPasswords sealed) {
  // Every number is read before any control changes, so a failure leaves the wizard untouched.
  int type = 0;
  if (auto error = ReadWholeNumber(params, L"ТипДействия", type)) return error;
  int mode = 0;
  int chosenMode = 0;
  bool merge = false;
  int priority = 0;
  int method = 0;
  if (type == kTypeStart1C) {
    if (auto error = ReadWholeNumber(params, L"Режим", mode)) return error;
    WizardControls initial;
    chosenMode = ItemOrInitial(mode, kStartModeItems.size(), initial.ComboBox3);
    merge = chosenMode == kConfiguratorItem && IsFlag(params, L"РежимОбъединения", L"2");
    if (merge) {
      if (auto error = ReadWholeNumber(params, L"ПриоритетКонфигурации", priority)) return error;
      if (auto error = ReadWholeNumber(params, L"МетодОбъединения", method)) return error;
    }
  }

  WizardControls& w = wizard;
  w.ActionList = ItemOrInitial(type, kActionTypeItems.size(), w.ActionList);
  switch (type) {
    case kTypeStart1C:
      w.ComboBox3 = chosenMode;
      w.Edit10 = params.Value(L"Путь1С");
      w.RunFileName = params.Value(L"ПутьДоКонфигурации");
      w.Edit1 = params.Value(L"Пользователь");
      w.Edit2 = params.Value(L"Пароль");
      w.Edit2Sealed = sealed.password;
      w.CheckBox3 = IsFlag(params, L"Монопольно", L"1");
      if (chosenMode == kConfiguratorItem) {
        w.CheckBox1 = IsFlag(params, L"РежимСохранения", L"1");
        w.CheckBox2 = IsFlag(params, L"РежимСохранения", L"2");
        if (w.CheckBox1) {
          w.ListBox1 = MaskListOf(params);
          w.Edit3 = params.Value(L"ПутьДоАрхива");
          w.Edit17 = KeptArchivesText(params);
        } else if (w.CheckBox2) {
          w.Edit4 = params.Value(L"ПутьДоАрхива");
          w.CheckBox5 = IsFlag(params, L"СписокПользователей", L"1");
          w.Edit5 = params.Value(L"ПарольНаАрхив");
          w.Edit6 = w.Edit5;
          w.Edit5Sealed = sealed.archivePassword;
          w.Edit18 = KeptArchivesText(params);
        }
        w.CheckBox6 = IsFlag(params, L"РежимОбъединения", L"1");
        w.CheckBox7 = IsFlag(params, L"РежимОбъединения", L"2");
        if (w.CheckBox6) {
          w.Edit7 = params.Value(L"ПутьДоНовойКонфигурации");
        } else if (merge) {
          w.Edit8 = params.Value(L"ПутьДоНовойКонфигурации");
          w.RadioGroup1 = ItemOrInitial(priority, kPriorityItems.size(), w.RadioGroup1);
          w.RadioGroup2 = ItemOrInitial(method, kMergeMethodItems.size(), w.RadioGroup2);
        }
      }
      // As the wizard's own mode change leaves it.
      w.CheckBox3Enabled = ExclusiveChoosable(chosenMode);
      break;
    case kTypeCopy:
      w.Edit11 = params.Value(L"ОткудаКопировать");
      w.Edit12 = params.Value(L"КудаКопировать");
      w.ListBox2 = MaskListOf(params);
      break;
    case kTypeProgram:
      w.Edit13 = params.Value(L"ПутьДоПриложения");
      w.Edit15 = params.Value(L"ПараметрыЗапуска");
      w.CheckBox4 = IsFlag(params, L"ОжидатьОкончания", L"1");
      break;
    case kTypeReports:
      w.Edit14 = params.Value(L"ПутьДоОбновлений");
      w.Edit16 = params.Value(L"ПутьДоКонфигурации");
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<NewAction> ActionInsertExecute(const ShowWizard& show, DataProtection& protection) {
  WizardModel wizard;
  if (!show(wizard)) return std::nullopt;
  NewAction added;
  added.name = wizard.Controls().Edit9;
  WizardToParams(wizard.Controls(), added.params);
  ProtectPasswords(added.params, protection);
  return added;
}

EditOutcome ActionChangeExecute(std::wstring& name, ActionParams& params, const ShowWizard& show,
                                DataProtection& protection) {
  WizardModel wizard;
  wizard.Controls().Caption = name;
  wizard.Controls().Edit9 = name;
  EditOutcome outcome;
  SealedPasswords sealed;
  const ActionParams opened = OpenPasswords(params, protection, &sealed);
  if (auto error = ParamsToWizard(opened, wizard.Controls(), sealed)) {
    outcome.error = std::move(error);
    return outcome;
  }
  if (!show(wizard)) return outcome;
  const WizardControls& w = wizard.Controls();
  ActionParams written;
  WizardToParams(w, written);
  ProtectPasswords(written, protection);
  // A password that does not open here cannot be shown, nor protected again: unless the user gave
  // a new one, the stored text goes back as it was, for the user and computer that can open it.
  if (w.Edit2Sealed && written.Has(L"Пароль")) written.Set(L"Пароль", params.Value(L"Пароль"));
  if (w.Edit5Sealed && written.Has(L"ПарольНаАрхив"))
    written.Set(L"ПарольНаАрхив", params.Value(L"ПарольНаАрхив"));
  params = std::move(written);
  name = w.Edit9;
  outcome.markChanged = true;
  return outcome;
}

}  // namespace vedaris
