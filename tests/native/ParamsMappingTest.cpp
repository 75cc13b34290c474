#include "editor/ParamsMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FakeDataProtection.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;

Lines Written(const WizardControls& controls) {
  ActionParams params({L"Старый=ключ"});
  WizardToParams(controls, params);
  return params.Lines();
}

const std::wstring kCopyMasksValue =
    L"v7plus.*,EXTFORMS\\*.*,EXTFORMS\\PrnForms\\*.*,EXTFORMS\\Equip\\*.*,"
    L"EXTFORMS\\Calendar\\*.*,EXTFORMS\\Rp06*.*\\*.*,EXTFORMS\\Rp07*.*\\*.*,";

TEST(WizardToParams, ConfiguratorSavingDataWithInitialValuesIsTenLines) {
  WizardModel wizard;
  wizard.ComboBox3Change(1);
  wizard.CheckBox1Click(true);
  EXPECT_EQ(Written(wizard.Controls()),
            (Lines{L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
                   L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимСохранения=1",
                   L"Файлы=*.DBF,1CV7.DD,1CV7.MD,1CV7.ORD,1CV7.SPL,USRDEF\\USERS.USR",
                   L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip"}));
}

TEST(WizardToParams, CopyWithInitialValuesEndsItsMasksWithAComma) {
  WizardControls controls;
  controls.ActionList = 1;
  EXPECT_EQ(Written(controls), (Lines{L"ТипДействия=1", L"ОткудаКопировать=%ПУТЬ%",
                                      L"КудаКопировать=%БАЗЫ%", L"Файлы=" + kCopyMasksValue}));
}

// Each case sets the wizard's controls as the user left them and gives the exact lines written.
struct WriteCase {
  const char* name;
  std::function<void(WizardModel&)> fill;
  Lines lines;
};

const std::vector<WriteCase> kWrites = {
    {"UserModeInitial",
     [](WizardModel&) {},
     {L"ТипДействия=0", L"Режим=0", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=0"}},
    {"ConfiguratorWithoutOptions",
     [](WizardModel& w) { w.ComboBox3Change(1); },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=1"}},
    {"MonitorDropsBackupChoices",
     [](WizardModel& w) {
       w.ComboBox3Change(1);
       w.CheckBox1Click(true);
       w.CheckBox6Click(true);
       w.ComboBox3Change(2);
     },
     {L"ТипДействия=0", L"Режим=2", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=0"}},
    {"UnloadAndMerge",
     [](WizardModel& w) {
       WizardControls& c = w.Controls();
       w.ComboBox3Change(1);
       c.Edit1 = L"Админ";
       c.Edit2 = L" p=1 ";
       w.CheckBox2Click(true);
       c.Edit4 = L"D:\\arc\\%ИМЯ%.zip";
       c.CheckBox5 = false;
       c.Edit5 = c.Edit6 = L"zip";
       w.CheckBox7Click(true);
       c.Edit8 = L"E:\\new\\1cv7.md";
       c.RadioGroup1 = 0;
       c.RadioGroup2 = 1;
     },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=Админ", L"Пароль= p=1 ", L"Монопольно=1", L"РежимСохранения=2",
      L"ПутьДоАрхива=D:\\arc\\%ИМЯ%.zip", L"СписокПользователей=0", L"ПарольНаАрхив=zip",
      L"РежимОбъединения=2", L"ПутьДоНовойКонфигурации=E:\\new\\1cv7.md",
      L"ПриоритетКонфигурации=0", L"МетодОбъединения=1"}},
    {"SaveKeepingTheLastArchives",
     [](WizardModel& w) {
       WizardControls& c = w.Controls();
       w.ComboBox3Change(1);
       w.CheckBox1Click(true);
       c.ListBox1 = {L"*.dbf"};
       c.Edit17 = L"007";
       c.Edit18 = L"5";  // of the unload page, which is not chosen
     },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимСохранения=1", L"Файлы=*.dbf",
      L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip", L"ХранитьАрхивов=7"}},
    {"UnloadKeepingTheLastArchive",
     [](WizardModel& w) {
       WizardControls& c = w.Controls();
       w.ComboBox3Change(1);
       w.CheckBox2Click(true);
       c.Edit17 = L"3";  // of the save page, which is not chosen
       c.Edit18 = L"1";
     },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимСохранения=2",
      L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip", L"СписокПользователей=1", L"ПарольНаАрхив=",
      L"ХранитьАрхивов=1"}},
    {"KeepingAllArchivesWritesNoKey",
     [](WizardModel& w) {
       w.ComboBox3Change(1);
       w.CheckBox2Click(true);
       w.Controls().Edit18 = L"";
     },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимСохранения=2",
      L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip", L"СписокПользователей=1", L"ПарольНаАрхив="}},
    {"LoadChangedConfiguration",
     [](WizardModel& w) {
       w.ComboBox3Change(1);
       w.CheckBox6Click(true);
     },
     {L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимОбъединения=1",
      L"ПутьДоНовойКонфигурации=%ФАЙЛ|Конфигурации|1cv7.md%"}},
    {"MasksWithBlanksAreQuoted",
     [](WizardModel& w) {
       WizardControls& c = w.Controls();
       c.ActionList = 1;
       c.ListBox2 = {L"My Docs\\*.*", L"a,b"};
     },
     {L"ТипДействия=1", L"ОткудаКопировать=%ПУТЬ%", L"КудаКопировать=%БАЗЫ%",
      L"Файлы=\"My Docs\\*.*\",\"a,b\""}},
    {"Program",
     [](WizardModel& w) {
       WizardControls& c = w.Controls();
       c.ActionList = 2;
       c.Edit13 = L"C:\\Tools\\backup.cmd";
       c.Edit15 = L" /q %ДАТА%";
       c.CheckBox4 = true;
     },
     {L"ТипДействия=2", L"ПутьДоПриложения=C:\\Tools\\backup.cmd", L"ПараметрыЗапуска= /q %ДАТА%",
      L"ОжидатьОкончания=1"}},
    {"ReportUpdate",
     [](WizardModel& w) { w.Controls().ActionList = 3; },
     {L"ТипДействия=3", L"ПутьДоОбновлений=%ПУТЬ%", L"ПутьДоКонфигурации=%БАЗЫ%"}},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class WizardToParamsCase : public testing::TestWithParam<WriteCase> {};

TEST_P(WizardToParamsCase, WritesExactlyTheKeysOfTheChosenKindInOrder) {
  WizardModel wizard;
  GetParam().fill(wizard);
  EXPECT_EQ(Written(wizard.Controls()), GetParam().lines);
}

// Reading what was written gives a wizard that writes the same lines again.
TEST_P(WizardToParamsCase, ReadsBackIntoAWizardThatWritesTheSameLines) {
  WizardModel wizard;
  GetParam().fill(wizard);
  ActionParams params;
  WizardToParams(wizard.Controls(), params);

  WizardControls reopened;
  ASSERT_FALSE(ParamsToWizard(params, reopened).has_value());
  EXPECT_EQ(Written(reopened), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WizardToParamsCase, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParamsToWizard, CopyMasksWithTheTrailingEmptyEntryComeBackAsEightEntries) {
  ActionParams params({L"ТипДействия=1", L"ОткудаКопировать=%ПУТЬ%", L"КудаКопировать=%БАЗЫ%",
                       L"Файлы=" + kCopyMasksValue});
  WizardControls c;
  c.ListBox2.clear();
  ASSERT_FALSE(ParamsToWizard(params, c).has_value());
  EXPECT_EQ(c.ListBox2, kInitialCopyMasks);
  ASSERT_EQ(c.ListBox2.size(), 8u);
  EXPECT_EQ(c.ListBox2.back(), L"");
}

TEST(ParamsToWizard, UnloadFillsBothPasswordFieldsSoThePagePasses) {
  ActionParams params({L"ТипДействия=0", L"Режим=1", L"РежимСохранения=2",
                       L"ПутьДоАрхива=D:\\a.zip", L"СписокПользователей=1",
                       L"ПарольНаАрхив=Секрет"});
  WizardModel wizard;
  ASSERT_FALSE(ParamsToWizard(params, wizard.Controls()).has_value());
  const WizardControls& c = wizard.Controls();
  EXPECT_TRUE(c.CheckBox2);
  EXPECT_FALSE(c.CheckBox1);
  EXPECT_EQ(c.Edit5, L"Секрет");
  EXPECT_EQ(c.Edit6, L"Секрет");
  EXPECT_EQ(c.Edit4, L"D:\\a.zip");
  EXPECT_TRUE(c.CheckBox5);
  EXPECT_FALSE(wizard.CheckPage(wizard_page::kUnloadData).has_value());
}

// The field shows how a run reads the key: a number of 1 or more as it is, anything else as "0",
// keep all.
TEST(ParamsToWizard, KeptArchivesShowAsTheRunReadsThem) {
  const struct {
    const wchar_t* value;  // nullptr: no key
    const wchar_t* field;
  } cases[] = {{L"3", L"3"}, {L"03", L"3"}, {nullptr, L"0"}, {L"", L"0"},
               {L"0", L"0"}, {L"-2", L"0"}, {L"три", L"0"}};
  for (const auto& c : cases) {
    for (const wchar_t* mode : {L"1", L"2"}) {
      std::vector<std::wstring> lines = {L"ТипДействия=0", L"Режим=1",
                                         std::wstring(L"РежимСохранения=") + mode};
      if (c.value) lines.push_back(std::wstring(L"ХранитьАрхивов=") + c.value);
      WizardControls w;
      ASSERT_FALSE(ParamsToWizard(ActionParams(lines), w).has_value());
      const std::wstring& field = std::wstring(mode) == L"1" ? w.Edit17 : w.Edit18;
      EXPECT_EQ(field, c.field) << (c.value ? c.value : L"(none)") << " " << mode;
    }
  }
}

TEST(ParamsToWizard, MissingKeysReadAsEmptyAndUnnamedControlsKeepTheirInitialContents) {
  WizardControls c;
  ASSERT_FALSE(ParamsToWizard(ActionParams({L"ТипДействия=0", L"Режим=1"}), c).has_value());
  EXPECT_EQ(c.Edit10, L"");  // not "%ПУТЬ1С%"
  EXPECT_EQ(c.RunFileName, L"");
  EXPECT_FALSE(c.CheckBox3);
  EXPECT_FALSE(c.CheckBox3Enabled);
  EXPECT_FALSE(c.CheckBox1 || c.CheckBox2 || c.CheckBox6 || c.CheckBox7);
  // Pages of other kinds are untouched.
  WizardControls initial;
  EXPECT_EQ(c.Edit11, initial.Edit11);
  EXPECT_EQ(c.ListBox2, initial.ListBox2);
  EXPECT_EQ(c.ListBox1, initial.ListBox1);
  EXPECT_EQ(c.Edit14, initial.Edit14);

  WizardControls save;
  ASSERT_FALSE(
      ParamsToWizard(ActionParams({L"ТипДействия=0", L"Режим=1", L"РежимСохранения=1"}), save)
          .has_value());
  EXPECT_TRUE(save.CheckBox1);
  EXPECT_TRUE(save.ListBox1.empty());
  EXPECT_EQ(save.Edit3, L"");
}

TEST(ParamsToWizard, FlagsAndModesCompareTheWholeValue) {
  struct Case {
    Lines lines;
    bool exclusive, save, unload, load, merge, exclusiveEnabled;
  };
  const std::vector<Case> cases = {
      {{L"ТипДействия=0", L"Режим=0", L"Монопольно=1"}, true, false, false, false, false, true},
      {{L"ТипДействия=0", L"Режим=0", L"Монопольно= 1"}, false, false, false, false, false, true},
      {{L"ТипДействия=0", L"Режим=2", L"Монопольно=01"}, false, false, false, false, false, false},
      // A backup or an update outside the Configurator is not read.
      {{L"ТипДействия=0", L"Режим=0", L"РежимСохранения=1", L"РежимОбъединения=2"},
       false,
       false,
       false,
       false,
       false,
       true},
      {{L"ТипДействия=0", L"Режим=1", L"РежимСохранения=3", L"РежимОбъединения=1"},
       false,
       false,
       false,
       true,
       false,
       false},
      {{L"ТипДействия=0", L"Режим=1", L"РежимСохранения=2", L"РежимОбъединения=2",
        L"ПриоритетКонфигурации=0", L"МетодОбъединения=1"},
       false,
       false,
       true,
       false,
       true,
       false},
      {{L"ТипДействия=0", L"Режим=1", L"РежимСохранения=1 ", L"РежимОбъединения=3"},
       false,
       false,
       false,
       false,
       false,
       false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WizardControls c;
    ASSERT_FALSE(ParamsToWizard(ActionParams(cases[i].lines), c).has_value()) << "case " << i;
    EXPECT_EQ(c.CheckBox3, cases[i].exclusive) << "case " << i;
    EXPECT_EQ(c.CheckBox1, cases[i].save) << "case " << i;
    EXPECT_EQ(c.CheckBox2, cases[i].unload) << "case " << i;
    EXPECT_EQ(c.CheckBox6, cases[i].load) << "case " << i;
    EXPECT_EQ(c.CheckBox7, cases[i].merge) << "case " << i;
    EXPECT_EQ(c.CheckBox3Enabled, cases[i].exclusiveEnabled) << "case " << i;
  }
}

TEST(ParamsToWizard, NumbersOutsideTheItemsKeepTheInitialChoice) {
  WizardControls unknownType;
  ASSERT_FALSE(ParamsToWizard(ActionParams({L"ТипДействия=7", L"Режим=x"}), unknownType));
  EXPECT_EQ(unknownType.ActionList, 0);
  EXPECT_EQ(unknownType.Edit10, L"%ПУТЬ1С%");

  WizardControls unknownMode;
  ASSERT_FALSE(ParamsToWizard(ActionParams({L"ТипДействия=0", L"Режим=-1", L"Путь1С=C:\\1c.exe"}),
                              unknownMode));
  EXPECT_EQ(unknownMode.ComboBox3, 0);
  EXPECT_EQ(unknownMode.Edit10, L"C:\\1c.exe");
  EXPECT_TRUE(unknownMode.CheckBox3Enabled);

  WizardControls merge;
  ASSERT_FALSE(ParamsToWizard(ActionParams({L"ТипДействия=0", L"Режим=1", L"РежимОбъединения=2",
                                            L"ПриоритетКонфигурации=5", L"МетодОбъединения=-3"}),
                              merge));
  EXPECT_EQ(merge.RadioGroup1, 1);
  EXPECT_EQ(merge.RadioGroup2, 0);
}

// The entry that "Изменить" works on, and a record of how the wizard was shown.
struct ChangeFixture {
  std::wstring name = L"Архив";
  ActionParams params{Lines{L"ТипДействия=1", L"ОткудаКопировать=C:\\src\\",
                            L"КудаКопировать=%БАЗЫ%", L"Файлы=*.*"}};
  FakeDataProtection protection{L"admin"};
  int shown = 0;
  WizardControls seen;

  ShowWizard Show(std::function<void(WizardModel&)> user, bool ok) {
    return [this, user, ok](WizardModel& wizard) {
      ++shown;
      seen = wizard.Controls();
      EXPECT_EQ(wizard.CurrentStep(), wizard_page::kActionType);
      user(wizard);
      return ok;
    };
  }
};

TEST(ActionChangeExecute, OkRewritesTheEntryAndDropsTheKeysOfTheOldType) {
  ChangeFixture f;
  auto toProgram = [](WizardModel& w) {
    w.Controls().Edit9 = L"Запуск";
    w.Controls().ActionList = 2;
    w.Controls().Edit13 = L"C:\\t.exe";
  };
  EditOutcome outcome =
      ActionChangeExecute(f.name, f.params, f.Show(toProgram, true), f.protection);
  EXPECT_TRUE(outcome.markChanged);
  EXPECT_FALSE(outcome.error.has_value());
  EXPECT_EQ(f.shown, 1);
  // The wizard opened captioned and named by the entry, filled from its parameters.
  EXPECT_EQ(f.seen.Caption, L"Архив");
  EXPECT_EQ(f.seen.Edit9, L"Архив");
  EXPECT_EQ(f.seen.ActionList, 1);
  EXPECT_EQ(f.seen.Edit11, L"C:\\src\\");
  EXPECT_EQ(f.seen.ListBox2, Lines{L"*.*"});

  EXPECT_EQ(f.name, L"Запуск");
  EXPECT_EQ(f.params.Lines(), (Lines{L"ТипДействия=2", L"ПутьДоПриложения=C:\\t.exe",
                                     L"ПараметрыЗапуска=", L"ОжидатьОкончания=0"}));
}

TEST(ActionChangeExecute, SavingModeThreeIsWrittenBackWithoutABackup) {
  ChangeFixture f;
  f.params =
      ActionParams({L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
                    L"Пользователь=", L"Пароль=", L"Монопольно=1", L"РежимСохранения=3",
                    L"Файлы=*.DBF", L"ПутьДоАрхива=C:\\a.zip"});
  EditOutcome outcome =
      ActionChangeExecute(f.name, f.params, f.Show([](WizardModel&) {}, true), f.protection);
  EXPECT_TRUE(outcome.markChanged);
  EXPECT_FALSE(f.seen.CheckBox1);
  EXPECT_FALSE(f.seen.CheckBox2);
  EXPECT_EQ(f.params.Lines(),
            (Lines{L"ТипДействия=0", L"Режим=1", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
                   L"Пользователь=", L"Пароль=", L"Монопольно=1"}));
}

TEST(ActionChangeExecute, CancelLeavesTheEntryAsItWas) {
  ChangeFixture f;
  const ActionParams before = f.params;
  auto edits = [](WizardModel& w) {
    w.Controls().Edit9 = L"Другое";
    w.Controls().ActionList = 3;
  };
  EditOutcome outcome = ActionChangeExecute(f.name, f.params, f.Show(edits, false), f.protection);
  EXPECT_FALSE(outcome.markChanged);
  EXPECT_FALSE(outcome.error.has_value());
  EXPECT_EQ(f.shown, 1);
  EXPECT_EQ(f.name, L"Архив");
  EXPECT_EQ(f.params, before);
}

TEST(ActionChangeExecute, ANumberThatIsNotWholeStopsBeforeTheWizardIsShown) {
  struct Case {
    Lines lines;
    std::wstring key;  // the key the message names; empty when the wizard opens
  };
  const std::vector<Case> cases = {
      {{L"ТипДействия=abc"}, L"ТипДействия"},
      {{L"Режим=1"}, L"ТипДействия"},  // missing: empty text is no number
      {{L"ТипДействия=1.5"}, L"ТипДействия"},
      {{L"ТипДействия=0", L"Режим=Конфигуратор"}, L"Режим"},
      {{L"ТипДействия=0"}, L"Режим"},
      {{L"ТипДействия=0", L"Режим=1", L"РежимОбъединения=2", L"ПриоритетКонфигурации=x",
        L"МетодОбъединения=0"},
       L"ПриоритетКонфигурации"},
      {{L"ТипДействия=0", L"Режим=1", L"РежимОбъединения=2", L"ПриоритетКонфигурации=1"},
       L"МетодОбъединения"},
      // Numbers that are not read are not tested.
      {{L"ТипДействия=1", L"Режим=x"}, L""},
      {{L"ТипДействия=0", L"Режим=0", L"РежимОбъединения=2", L"ПриоритетКонфигурации=x"}, L""},
      {{L"ТипДействия=0", L"Режим=1", L"РежимОбъединения=1", L"МетодОбъединения=x"}, L""},
      {{L"ТипДействия=+2"}, L""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ChangeFixture f;
    f.params = ActionParams(cases[i].lines);
    EditOutcome outcome =
        ActionChangeExecute(f.name, f.params, f.Show([](WizardModel&) {}, false), f.protection);
    EXPECT_FALSE(outcome.markChanged) << "case " << i;
    EXPECT_EQ(f.params.Lines(), cases[i].lines) << "case " << i;
    if (cases[i].key.empty()) {
      EXPECT_FALSE(outcome.error.has_value()) << "case " << i;
      EXPECT_EQ(f.shown, 1) << "case " << i;
      continue;
    }
    ASSERT_TRUE(outcome.error.has_value()) << "case " << i;
    EXPECT_NE(outcome.error->message.find(cases[i].key), std::wstring::npos)
        << "case " << i << ": " << outcome.error->message;
    EXPECT_EQ(f.shown, 0) << "case " << i;
    EXPECT_EQ(f.name, L"Архив");
  }
}

// An action copied from another computer: its passwords are protected there and do not open here.
// The wizard shows their fields empty, marked as such; untouched, both go back byte for byte. What
// the user types replaces a stored password (protected, here), and so does a field typed into and
// emptied again: the way to drop a password that can no longer be opened.
TEST(ActionChangeExecute, PasswordsThatDoNotOpenHereStayAsStoredUnlessTheUserGivesNewOnes) {
  FakeDataProtection elsewhere(L"other");
  const std::wstring foreign = elsewhere.Protect(L"чужой");
  const std::wstring foreignArchive = elsewhere.Protect(L"архив");
  const std::wstring damaged = L"DPAPI:@@@";
  auto unload = [](const std::wstring& password, const std::wstring& archivePassword) {
    return Lines{L"ТипДействия=0",
                 L"Режим=1",
                 L"Путь1С=%ПУТЬ1С%",
                 L"ПутьДоКонфигурации=%БАЗЫ%",
                 L"Пользователь=Admin",
                 L"Пароль=" + password,
                 L"Монопольно=1",
                 L"РежимСохранения=2",
                 L"ПутьДоАрхива=C:\\a.zip",
                 L"СписокПользователей=1",
                 L"ПарольНаАрхив=" + archivePassword};
  };
  // What the user does in the wizard; the wizard's window shows each field again, which hands
  // the model the same texts back.
  using User = std::function<void(WizardModel&)>;
  const User showsThePagesAgain = [](WizardModel& w) {
    w.Edit2Change(w.Controls().Edit2);
    w.Edit5Change(w.Controls().Edit5);
    w.Edit6Change(w.Controls().Edit6);
  };
  struct Case {
    const char* what;
    Lines stored;
    User user;
    // The passwords afterwards: "=" + the stored text for one kept byte for byte, else the plain
    // text that the new protected value opens to.
    std::wstring password, archivePassword;
  };
  const Case cases[] = {
      {"untouched", unload(foreign, foreignArchive), showsThePagesAgain, L"=" + foreign,
       L"=" + foreignArchive},
      {"damaged, untouched", unload(damaged, foreignArchive), [](WizardModel&) {}, L"=" + damaged,
       L"=" + foreignArchive},
      {"a new password, the archive's kept", unload(foreign, foreignArchive),
       [](WizardModel& w) { w.Edit2Change(L"новый"); }, L"новый", L"=" + foreignArchive},
      {"a new archive password, the other kept", unload(foreign, foreignArchive),
       [](WizardModel& w) {
         w.Edit5Change(L"zip");
         w.Edit6Change(L"zip");
       },
       L"=" + foreign, L"zip"},
      {"typed into the repetition and emptied again", unload(foreign, foreignArchive),
       [](WizardModel& w) {
         w.Edit6Change(L"z");
         w.Edit6Change(L"");
       },
       L"=" + foreign, L""},
      {"typed and emptied", unload(foreign, foreignArchive),
       [](WizardModel& w) {
         w.Edit2Change(L"x");
         w.Edit2Change(L"");
       },
       L"", L"=" + foreignArchive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeFixture f;
    f.params = ActionParams(c.stored);
    WizardControls shown;
    std::optional<WizardMessage> unloadCheck;
    auto user = [&](WizardModel& w) {
      shown = w.Controls();
      unloadCheck = w.CheckPage(wizard_page::kUnloadData);
      c.user(w);
    };
    ASSERT_TRUE(
        ActionChangeExecute(f.name, f.params, f.Show(user, true), f.protection).markChanged);
    // Shown as passwords that do not open, not as passwords that are empty; the unload page passes.
    EXPECT_EQ(shown.Edit2, L"");
    EXPECT_TRUE(shown.Edit2Sealed);
    EXPECT_EQ(shown.Edit5, L"");
    EXPECT_EQ(shown.Edit6, L"");
    EXPECT_TRUE(shown.Edit5Sealed);
    EXPECT_FALSE(unloadCheck.has_value());

    ASSERT_EQ(f.params.Count(), c.stored.size());
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      const std::wstring key = ActionParams::KeyOf(c.stored[i]);
      if (IsPasswordKey(key)) continue;
      EXPECT_EQ(f.params.Line(i), c.stored[i]);
    }
    for (const auto& [key, expected] :
         {std::pair{L"Пароль", c.password}, std::pair{L"ПарольНаАрхив", c.archivePassword}}) {
      const std::wstring value = f.params.Value(key);
      if (expected.starts_with(L"=")) {
        EXPECT_EQ(value, expected.substr(1)) << "kept";
      } else if (expected.empty()) {
        EXPECT_EQ(value, L"");
      } else {
        EXPECT_TRUE(DataProtection::IsProtected(value));
        EXPECT_EQ(f.protection.Unprotect(value), expected);
      }
    }
  }
}

// Passwords that open are shown opened and protected again on OK; plain ones of an older file
// are shown as they stand. None of them is marked as not opening.
TEST(ActionChangeExecute, PasswordsThatOpenAreShownAndProtectedAgain) {
  ChangeFixture f;
  f.params = ActionParams({L"ТипДействия=0", L"Режим=1", L"Пользователь=Admin",
                           L"Пароль=" + f.protection.Protect(L"свой"), L"РежимСохранения=2",
                           L"ПарольНаАрхив=простой"});
  ASSERT_TRUE(ActionChangeExecute(f.name, f.params, f.Show([](WizardModel&) {}, true), f.protection)
                  .markChanged);
  EXPECT_EQ(f.seen.Edit2, L"свой");
  EXPECT_EQ(f.seen.Edit5, L"простой");
  EXPECT_EQ(f.seen.Edit6, L"простой");
  EXPECT_FALSE(f.seen.Edit2Sealed || f.seen.Edit5Sealed);
  EXPECT_TRUE(DataProtection::IsProtected(f.params.Value(L"Пароль")));
  EXPECT_TRUE(DataProtection::IsProtected(f.params.Value(L"ПарольНаАрхив")));
  EXPECT_EQ(OpenPasswords(f.params, f.protection).Value(L"Пароль"), L"свой");
  EXPECT_EQ(OpenPasswords(f.params, f.protection).Value(L"ПарольНаАрхив"), L"простой");
}

TEST(ActionInsertExecute, OkGivesTheNewActionAndCancelNothing) {
  int shown = 0;
  auto initialOk = [&shown](WizardModel& w) {
    ++shown;
    EXPECT_EQ(w.Controls().Caption, L"НОВОЕ ДЕЙСТВИЕ");
    return true;
  };
  FakeDataProtection protection;
  std::optional<NewAction> added = ActionInsertExecute(initialOk, protection);
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(added->name, L"Новое действие");
  EXPECT_EQ(added->params.Lines(),
            (Lines{L"ТипДействия=0", L"Режим=0", L"Путь1С=%ПУТЬ1С%", L"ПутьДоКонфигурации=%БАЗЫ%",
                   L"Пользователь=", L"Пароль=", L"Монопольно=0"}));

  auto cancel = [](WizardModel& w) {
    w.Controls().Edit9 = L"x";
    return false;
  };
  EXPECT_FALSE(ActionInsertExecute(cancel, protection).has_value());

  // A password typed into a new action is kept protected.
  auto typed = [](WizardModel& w) {
    w.Edit2Change(L"пароль");
    return true;
  };
  added = ActionInsertExecute(typed, protection);
  ASSERT_TRUE(added.has_value());
  EXPECT_TRUE(DataProtection::IsProtected(added->params.Value(L"Пароль")));
  EXPECT_EQ(protection.Unprotect(added->params.Value(L"Пароль")), L"пароль");
}

}  // namespace
}  // namespace vedaris
