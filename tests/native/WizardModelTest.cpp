#include "editor/WizardModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vedaris {
namespace {

namespace page = wizard_page;

enum class Backup { None, Save, Unload };
enum class Update { None, Load, Merge };

// What the user chooses on the way: the action type on page 0, the mode on page 1, the backup on
// page 2 and the update on page 5, each on the page where the control stands.
struct Choices {
  int type = 0;
  int mode = 0;
  Backup backup = Backup::None;
  Update update = Update::None;
};

void ChooseOnPage(WizardModel& wizard, const Choices& choices) {
  switch (wizard.CurrentStep()) {
    case page::kActionType:
      wizard.Controls().ActionList = choices.type;
      break;
    case page::kStart1C:
      wizard.ComboBox3Change(choices.mode);
      break;
    case page::kBackup:
      if (choices.backup == Backup::Save) wizard.CheckBox1Click(true);
      if (choices.backup == Backup::Unload) wizard.CheckBox2Click(true);
      break;
    case page::kConfiguration:
      if (choices.update == Update::Load) wizard.CheckBox6Click(true);
      if (choices.update == Update::Merge) wizard.CheckBox7Click(true);
      break;
    case page::kRunProgram:
      wizard.Controls().Edit13 = L"C:\\Tools\\tool.exe";
      break;
    default:
      break;
  }
}

struct Walk {
  std::vector<int> pages;              // every page shown, in order
  std::vector<std::wstring> captions;  // the next button's caption when it was pressed there
  bool finished = false;
};

// Presses Next until the wizard finishes, making the choices on each page first.
Walk WalkForward(WizardModel& wizard, const Choices& choices) {
  Walk walk;
  for (int guard = 0; guard < 20; ++guard) {
    walk.pages.push_back(wizard.CurrentStep());
    ChooseOnPage(wizard, choices);
    walk.captions.push_back(wizard.NextCaption());
    NextResult result = wizard.btnNextClick();
    EXPECT_NE(result.outcome, NextOutcome::CheckFailed) << "page " << wizard.CurrentStep();
    if (result.outcome != NextOutcome::Shown) {
      walk.finished = result.outcome == NextOutcome::Finished;
      break;
    }
  }
  return walk;
}

const std::wstring kNext = L"Далее >";
const std::wstring kDone = L"Готово";

struct ChainCase {
  const char* name;
  Choices choices;
  std::vector<int> pages;
  std::vector<std::wstring> captions;
  std::vector<int> backPages;  // pressing Back from the last page until page 0
};

const std::vector<ChainCase> kChains = {
    {"UserMode", {0, 0}, {0, 1}, {kNext, kDone}, {0}},
    {"Monitor", {0, 2}, {0, 1}, {kNext, kDone}, {0}},
    {"ConfiguratorWithoutOptions", {0, 1}, {0, 1, 2, 5}, {kNext, kNext, kNext, kDone}, {2, 1, 0}},
    {"ConfiguratorSaveOnly",
     {0, 1, Backup::Save},
     {0, 1, 2, 3, 5},
     {kNext, kNext, kNext, kNext, kDone},
     {3, 2, 1, 0}},
    {"ConfiguratorUnloadOnly",
     {0, 1, Backup::Unload},
     {0, 1, 2, 4, 5},
     {kNext, kNext, kNext, kNext, kDone},
     {4, 2, 1, 0}},
    {"ConfiguratorLoadOnly",
     {0, 1, Backup::None, Update::Load},
     {0, 1, 2, 5, 6},
     {kNext, kNext, kNext, kNext, kDone},
     {5, 2, 1, 0}},
    {"ConfiguratorSaveAndLoad",
     {0, 1, Backup::Save, Update::Load},
     {0, 1, 2, 3, 5, 6},
     {kNext, kNext, kNext, kNext, kNext, kDone},
     {5, 3, 2, 1, 0}},
    {"ConfiguratorUnloadAndMerge",
     {0, 1, Backup::Unload, Update::Merge},
     {0, 1, 2, 4, 5, 7},
     {kNext, kNext, kNext, kNext, kNext, kDone},
     {5, 4, 2, 1, 0}},
    {"CopyFiles", {1}, {0, 8}, {kNext, kDone}, {0}},
    {"RunProgram", {2}, {0, 9}, {kNext, kDone}, {0}},
    {"ReportUpdate", {3}, {0, 10}, {kNext, kDone}, {0}},
};

void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.name;
}

class WizardChain : public testing::TestWithParam<ChainCase> {};

TEST_P(WizardChain, WalksItsPagesForwardAndFinishes) {
  const ChainCase& c = GetParam();
  WizardModel wizard;
  Walk walk = WalkForward(wizard, c.choices);
  EXPECT_EQ(walk.pages, c.pages);
  EXPECT_EQ(walk.captions, c.captions);
  EXPECT_TRUE(walk.finished);
}

TEST_P(WizardChain, WalksBackToTheFirstPageWithMorePagesToCome) {
  const ChainCase& c = GetParam();
  WizardModel wizard;
  WalkForward(wizard, c.choices);
  ASSERT_EQ(wizard.CurrentStep(), c.pages.back());
  std::vector<int> back;
  while (wizard.BackEnabled() && back.size() < 20) {
    wizard.btnBackClick();
    back.push_back(wizard.CurrentStep());
    EXPECT_EQ(wizard.NextCaption(), kNext) << "after going back to page " << wizard.CurrentStep();
  }
  EXPECT_EQ(back, c.backPages);
  // Pressing Back where the button is disabled changes nothing.
  wizard.btnBackClick();
  EXPECT_EQ(wizard.CurrentStep(), page::kActionType);
}

INSTANTIATE_TEST_SUITE_P(Chains, WizardChain, testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WizardModel, NewWizardShowsTheFirstPageWithTheFirstTypeChosen) {
  WizardModel wizard;
  EXPECT_EQ(wizard.CurrentStep(), page::kActionType);
  EXPECT_FALSE(wizard.BackEnabled());
  EXPECT_EQ(wizard.NextCaption(), kNext);
  EXPECT_EQ(wizard.Controls().ActionList, 0);
  EXPECT_EQ(wizard.Controls().Caption, L"НОВОЕ ДЕЙСТВИЕ");
}

TEST(WizardModel, BackFromTheUpdatePageThenUserModeFinishesFromPageOne) {
  WizardModel wizard;
  wizard.btnNextClick();  // page 1, mode "1С:Предприятие"
  wizard.ComboBox3Change(1);
  wizard.btnNextClick();  // page 2
  wizard.btnNextClick();  // page 5, no backup chosen
  ASSERT_EQ(wizard.CurrentStep(), page::kConfiguration);
  wizard.btnBackClick();
  EXPECT_EQ(wizard.CurrentStep(), page::kBackup);
  wizard.btnBackClick();
  EXPECT_EQ(wizard.CurrentStep(), page::kStart1C);
  EXPECT_EQ(wizard.NextCaption(), kNext);
  wizard.ComboBox3Change(0);
  EXPECT_EQ(wizard.NextCaption(), kDone);
  EXPECT_EQ(wizard.btnNextClick().outcome, NextOutcome::Finished);
}

TEST(WizardModel, BackToTheTypePageAndAnotherTypeTakesTheOtherChain) {
  WizardModel wizard;
  wizard.btnNextClick();  // page 1
  wizard.btnBackClick();
  wizard.Controls().ActionList = 1;
  wizard.btnNextClick();
  EXPECT_EQ(wizard.CurrentStep(), page::kCopyFiles);
  EXPECT_EQ(wizard.NextCaption(), kDone);
}

TEST(WizardModel, UpdateCheckBoxesDecideWhetherTheConfigurationPageIsLast) {
  WizardModel wizard;
  wizard.btnNextClick();
  wizard.ComboBox3Change(1);
  wizard.btnNextClick();
  wizard.btnNextClick();
  ASSERT_EQ(wizard.CurrentStep(), page::kConfiguration);
  EXPECT_EQ(wizard.NextCaption(), kDone);

  wizard.CheckBox6Click(true);
  EXPECT_EQ(wizard.NextCaption(), kNext);
  wizard.CheckBox7Click(true);
  EXPECT_FALSE(wizard.Controls().CheckBox6);
  EXPECT_TRUE(wizard.Controls().CheckBox7);
  EXPECT_EQ(wizard.NextCaption(), kNext);
  wizard.CheckBox7Click(false);
  EXPECT_EQ(wizard.NextCaption(), kDone);
  wizard.CheckBox6Click(true);
  EXPECT_EQ(wizard.NextCaption(), kNext);
  wizard.CheckBox6Click(false);
  EXPECT_EQ(wizard.NextCaption(), kDone);
  EXPECT_EQ(wizard.btnNextClick().outcome, NextOutcome::Finished);
}

TEST(WizardModel, BackupCheckBoxesExcludeEachOtherAndMayBothBeClear) {
  WizardModel wizard;
  WizardControls& c = wizard.Controls();
  wizard.CheckBox1Click(true);
  EXPECT_TRUE(c.CheckBox1);
  wizard.CheckBox2Click(true);
  EXPECT_FALSE(c.CheckBox1);
  EXPECT_TRUE(c.CheckBox2);
  wizard.CheckBox1Click(true);
  EXPECT_TRUE(c.CheckBox1);
  EXPECT_FALSE(c.CheckBox2);
  wizard.CheckBox1Click(false);
  EXPECT_FALSE(c.CheckBox1);
  EXPECT_FALSE(c.CheckBox2);
}

TEST(WizardModel, ModeChangesSetExclusiveModeAndWhetherMorePagesFollow) {
  struct Step {
    int mode;
    bool checked;
    bool enabled;
    const std::wstring& caption;
  };
  // Each row follows the one before it in the same wizard.
  const std::vector<Step> steps = {
      {1, true, false, kNext}, {0, true, true, kDone},  {2, false, false, kDone},
      {0, false, true, kDone}, {1, true, false, kNext}, {2, false, false, kDone},
  };
  WizardModel wizard;
  wizard.btnNextClick();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    wizard.ComboBox3Change(steps[i].mode);
    EXPECT_EQ(wizard.Controls().CheckBox3, steps[i].checked) << "row " << i;
    EXPECT_EQ(wizard.Controls().CheckBox3Enabled, steps[i].enabled) << "row " << i;
    EXPECT_EQ(wizard.NextCaption(), steps[i].caption) << "row " << i;
  }
}

// Page checks: the wizard is brought to `page` with its initial contents, `change` edits them,
// and Next must fail with `message` (or pass when it is empty).
struct CheckCase {
  const char* name;
  int page;
  std::function<void(WizardControls&)> change;
  std::wstring text;
  std::wstring caption;
};

Choices ChoicesFor(int target) {
  switch (target) {
    case page::kSaveData:
      return {0, 1, Backup::Save};
    case page::kUnloadData:
      return {0, 1, Backup::Unload};
    case page::kLoadConfig:
      return {0, 1, Backup::None, Update::Load};
    case page::kMergeConfig:
      return {0, 1, Backup::None, Update::Merge};
    case page::kCopyFiles:
      return {1};
    case page::kRunProgram:
      return {2};
    default:
      return {3};
  }
}

// Presses Next with the choices made until `target` is on show.
void GoToPage(WizardModel& wizard, int target) {
  Choices choices = ChoicesFor(target);
  for (int guard = 0; guard < 10 && wizard.CurrentStep() != target; ++guard) {
    ChooseOnPage(wizard, choices);
    wizard.btnNextClick();
  }
  ASSERT_EQ(wizard.CurrentStep(), target);
}

const std::wstring kSaveCaption = L"Сохранение данных";
const std::wstring kUnloadCaption = L"Выгрузка данных";
const std::wstring kCopyCaption = L"Копирование файлов";
const std::wstring kNoMasks = L"Укажите одну или несколько масок файлов!";
const std::wstring kNoSaveArchive = L"Укажите имя архива для сохранения данных!";
const std::wstring kNoUnloadArchive = L"Укажите имя архива для выгрузки данных!";
const std::wstring kPasswords = L"Пароли не совпадают! Повторите ввод паролей!";
const std::wstring kNoSource = L"Укажите путь откуда копировать файлы!";
const std::wstring kNoTarget = L"Укажите путь куда копировать файлы!";
const std::wstring kNoCopyMasks = L"Укажите хотябы одну маску файлов для копирования!";
const std::wstring kKeptArchives =
    L"Укажите, сколько последних архивов хранить, числом от 0 до 9999 (0 - хранить все)!";

const std::vector<CheckCase> kChecks = {
    {"SaveInitialPasses", 3, [](WizardControls&) {}, L"", L""},
    {"SaveMasksBeforeArchive", 3,
     [](WizardControls& c) {
       c.ListBox1.clear();
       c.Edit3.clear();
     },
     kNoMasks, kSaveCaption},
    {"SaveNoArchive", 3, [](WizardControls& c) { c.Edit3.clear(); }, kNoSaveArchive, kSaveCaption},
    {"SaveBlankArchiveIsText", 3, [](WizardControls& c) { c.Edit3 = L" "; }, L"", L""},
    {"SaveKeepsUpTo9999Archives", 3, [](WizardControls& c) { c.Edit17 = L"9999"; }, L"", L""},
    {"SaveKeepsAllWhenEmpty", 3, [](WizardControls& c) { c.Edit17.clear(); }, L"", L""},
    {"SaveKeptArchivesNotANumber", 3, [](WizardControls& c) { c.Edit17 = L"3 шт"; }, kKeptArchives,
     kSaveCaption},
    {"SaveKeptArchivesTooMany", 3, [](WizardControls& c) { c.Edit17 = L"10000"; }, kKeptArchives,
     kSaveCaption},
    {"SaveArchiveBeforeKeptArchives", 3,
     [](WizardControls& c) {
       c.Edit3.clear();
       c.Edit17 = L"-1";
     },
     kNoSaveArchive, kSaveCaption},
    {"UnloadInitialPasses", 4, [](WizardControls&) {}, L"", L""},
    {"UnloadKeptArchivesNotANumber", 4, [](WizardControls& c) { c.Edit18 = L"+2"; }, kKeptArchives,
     kUnloadCaption},
    {"UnloadPasswordsBeforeKeptArchives", 4,
     [](WizardControls& c) {
       c.Edit5 = L"a";
       c.Edit18 = L"x";
     },
     kPasswords, kUnloadCaption},
    {"UnloadArchiveBeforePasswords", 4,
     [](WizardControls& c) {
       c.Edit4.clear();
       c.Edit5 = L"a";
     },
     kNoUnloadArchive, kUnloadCaption},
    {"UnloadEqualPasswords", 4, [](WizardControls& c) { c.Edit5 = c.Edit6 = L"Пароль"; }, L"", L""},
    {"UnloadPasswordsDifferInCase", 4,
     [](WizardControls& c) {
       c.Edit5 = L"пароль";
       c.Edit6 = L"ПАРОЛЬ";
     },
     kPasswords, kUnloadCaption},
    {"UnloadRepetitionMissing", 4, [](WizardControls& c) { c.Edit5 = L"secret"; }, kPasswords,
     kUnloadCaption},
    {"UnloadOnlyRepetition", 4, [](WizardControls& c) { c.Edit6 = L"secret"; }, kPasswords,
     kUnloadCaption},
    {"LoadNoConfiguration", 6, [](WizardControls& c) { c.Edit7.clear(); },
     L"Укажите путь до конфигурации!", L"Загрузка изменений"},
    {"LoadInitialPasses", 6, [](WizardControls&) {}, L"", L""},
    {"MergeNoConfiguration", 7, [](WizardControls& c) { c.Edit8.clear(); },
     L"Укажите путь до конфигурации!", L"Объединение конфигураций"},
    {"CopyInitialPasses", 8, [](WizardControls&) {}, L"", L""},
    {"CopySourceFirst", 8,
     [](WizardControls& c) {
       c.Edit11.clear();
       c.Edit12.clear();
       c.ListBox2.clear();
     },
     kNoSource, kCopyCaption},
    {"CopyTargetBeforeMasks", 8,
     [](WizardControls& c) {
       c.Edit12.clear();
       c.ListBox2.clear();
     },
     kNoTarget, kCopyCaption},
    {"CopyNoMasks", 8, [](WizardControls& c) { c.ListBox2.clear(); }, kNoCopyMasks, kCopyCaption},
    {"CopyOnlyTheEmptyMaskCounts", 8, [](WizardControls& c) { c.ListBox2 = {L""}; }, L"", L""},
    {"ProgramNoPath", 9, [](WizardControls& c) { c.Edit13.clear(); },
     L"Укажите путь до приложения!", L"Запуск приложения"},
    {"ProgramParametersNotRequired", 9,
     [](WizardControls& c) {
       c.Edit13 = L"tool.exe";
       c.Edit15.clear();
     },
     L"", L""},
    {"ReportsNoPath", 10, [](WizardControls& c) { c.Edit14.clear(); },
     L"Укажите путь до обновлений отчетности!", L"Регламентированные отчеты"},
    {"ReportsBasesNotRequired", 10, [](WizardControls& c) { c.Edit16.clear(); }, L"", L""},
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class WizardCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(WizardCheck, FailsWithItsMessageAndKeepsThePage) {
  const CheckCase& c = GetParam();
  WizardModel wizard;
  GoToPage(wizard, c.page);
  std::wstring caption = wizard.NextCaption();
  c.change(wizard.Controls());
  WizardControls before = wizard.Controls();
  NextResult result = wizard.btnNextClick();
  if (c.text.empty()) {
    EXPECT_NE(result.outcome, NextOutcome::CheckFailed) << result.message.text;
    return;
  }
  ASSERT_EQ(result.outcome, NextOutcome::CheckFailed);
  EXPECT_EQ(result.message, (WizardMessage{c.text, c.caption}));
  EXPECT_EQ(wizard.CurrentStep(), c.page);
  EXPECT_EQ(wizard.NextCaption(), caption);
  EXPECT_EQ(wizard.Controls().ListBox1, before.ListBox1);
  EXPECT_EQ(wizard.Controls().Edit5, before.Edit5);
}

INSTANTIATE_TEST_SUITE_P(Checks, WizardCheck, testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WizardModel, PagesWithoutChecksNeverFail) {
  WizardModel wizard;
  WizardControls& c = wizard.Controls();
  for (std::wstring* text : {&c.Edit9, &c.Edit10, &c.RunFileName, &c.Edit1, &c.Edit2})
    text->clear();
  wizard.ComboBox3Change(1);
  for (int p : {page::kActionType, page::kStart1C, page::kBackup, page::kConfiguration}) {
    EXPECT_FALSE(wizard.CheckPage(p).has_value()) << "page " << p;
  }
}

TEST(WizardModel, AFailedCheckPassesOnceTheFieldIsFilled) {
  WizardModel wizard;
  GoToPage(wizard, page::kSaveData);
  wizard.Controls().ListBox1.clear();
  ASSERT_EQ(wizard.btnNextClick().outcome, NextOutcome::CheckFailed);
  wizard.Button1Click(&WizardControls::ListBox1, L"*.DBF");
  EXPECT_EQ(wizard.btnNextClick().outcome, NextOutcome::Shown);
  EXPECT_EQ(wizard.CurrentStep(), page::kConfiguration);
}

TEST(WizardModel, MaskListEdits) {
  WizardModel wizard;
  constexpr MaskListField kData = &WizardControls::ListBox1;
  constexpr MaskListField kCopy = &WizardControls::ListBox2;
  std::vector<std::wstring>& data = wizard.Controls().ListBox1;
  std::vector<std::wstring>& copy = wizard.Controls().ListBox2;
  const std::size_t dataCount = data.size();

  // Add: trimmed, appended, duplicates (letter case ignored) refused.
  EXPECT_FALSE(wizard.Button1Click(kData, L"*.dbf"));
  EXPECT_EQ(data.size(), dataCount);
  EXPECT_TRUE(wizard.Button1Click(kData, L"  *.CDX  "));
  EXPECT_EQ(data.back(), L"*.CDX");
  // A cancelled prompt answers its proposal "*.*": once appended, then already there.
  EXPECT_TRUE(wizard.Button1Click(kCopy, kMaskPromptDefault));
  EXPECT_EQ(copy.back(), L"*.*");
  EXPECT_FALSE(wizard.Button1Click(kCopy, kMaskPromptDefault));
  // The copy list already holds an empty entry, so an empty answer adds nothing.
  EXPECT_FALSE(wizard.Button1Click(kCopy, L"   "));

  // Delete: only the selected entry, none without a selection.
  std::vector<std::wstring> before = data;
  EXPECT_FALSE(wizard.Button2Click(kData, -1));
  EXPECT_FALSE(wizard.Button2Click(kData, static_cast<int>(data.size())));
  EXPECT_EQ(data, before);
  EXPECT_TRUE(wizard.Button2Click(kData, 1));
  EXPECT_EQ(data.size(), before.size() - 1);
  EXPECT_EQ(data[1], before[2]);

  // Change: proposes the trimmed entry; refuses an answer equal to another entry.
  data[0] = L"  *.DBF ";
  EXPECT_EQ(wizard.ChangePrompt(kData, 0), L"*.DBF");
  EXPECT_FALSE(wizard.Button3Click(kData, 0, L"1cv7.md"));
  EXPECT_TRUE(wizard.Button3Click(kData, 0, L" *.dbf "));  // its own old text is no obstacle
  EXPECT_EQ(data[0], L"*.dbf");
  EXPECT_FALSE(wizard.Button3Click(kData, -1, L"*.TXT"));
}

TEST(WizardModel, TemplateInsertsAtTheCaretReplacingTheSelection) {
  struct Case {
    std::wstring field;
    std::size_t start, length;
    std::wstring result;
    std::size_t caret;
  };
  const std::vector<Case> cases = {
      {L"%ПУТЬ%", 0, 0, L"%ДАТА%%ПУТЬ%", 6},
      {L"%ПУТЬ%", 6, 0, L"%ПУТЬ%%ДАТА%", 12},
      {L"C:\\old\\x.zip", 3, 3, L"C:\\%ДАТА%\\x.zip", 9},
      {L"ab", 7, 4, L"ab%ДАТА%", 8},  // a caret past the end is clamped
  };
  for (const Case& c : cases) {
    std::wstring field = c.field;
    EXPECT_EQ(InsertAtCaret(field, c.start, c.length, L"%ДАТА%"), c.caret);
    EXPECT_EQ(field, c.result);
  }
}

TEST(WizardModel, FolderButtonOpensOnTheTrimmedFieldAndEndsTheChoiceWithABackslash) {
  EXPECT_EQ(FolderChoiceText(L"C:\\Bases"), L"C:\\Bases\\");
  EXPECT_EQ(FolderChoiceText(L"D:\\"), L"D:\\");
  EXPECT_EQ(FolderDialogStart(L"  C:\\Bases\\  "), L"C:\\Bases\\");
}

}  // namespace
}  // namespace vedaris
