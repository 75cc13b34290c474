// The selection window and the registration dialog in the real program: the grid after reading
// all bases, the registration dialog's reopening, the information about a chosen 1cv7.md, the
// start of 1C:Enterprise (the stand-in) in each mode, and the executable dialog when no
// 1C:Enterprise is registered.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "bases/win/TForm6.h"
#include "core/Text.h"
#include "driver/Driver.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::e2e {
namespace {

constexpr wchar_t kBrowseTitle[] = L"Список установленных конфигураций";
constexpr wchar_t kRegistration[] = L"Регистрация информационной базы";
constexpr wchar_t kExecutableDialog[] = L"Путь до 1С:Предприятия";

class SelectBaseFlowTest : public ProgramTest {
 protected:
  // A base folder below the program folder, with a 1cv7.md of that configuration unless `cfg`
  // is empty; registered unless told otherwise.
  std::wstring MakeBase(const std::wstring& title, const std::wstring& cfg,
                        const std::wstring& release, bool registered = true) {
    const std::wstring folder = InProgramFolder(L"Базы\\" + title + L"\\");
    fixtures::MdFile md;
    md.cfgName = cfg;
    md.release = release;
    if (cfg.empty()) md.metadataText = "{{\"TaskItem\"}}";  // no marker at all
    fixtures::MakeBaseFolder(std::filesystem::path(folder), md);
    if (registered) {
      EXPECT_TRUE(Registry().RegisterBase(folder, title));
    }
    return folder;
  }

  void StartOnBases() {
    StartProgram();
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr);
  }

  // Opens the list from the main window and finds its grid.
  HWND OpenBrowseList() {
    EXPECT_TRUE(PostCommand(main_, kCmdRun1C));
    const HWND window = WaitForWindow(kBrowseTitle);
    EXPECT_NE(window, nullptr);
    if (window) grid_ = FindGridByHeading(window, L"Наименование");
    EXPECT_NE(grid_, nullptr);
    return window;
  }

  int RowOf(const std::wstring& title) const {
    const std::vector<std::vector<std::wstring>> rows = GridCells(grid_);
    for (std::size_t row = 1; row < rows.size(); ++row)
      if (rows[row].at(0) == title) return static_cast<int>(row);
    return -1;
  }

  bool MakeCurrent(const std::wstring& title) const {
    const int row = RowOf(title);
    return row > 0 && SelectGridRow(grid_, row) && WaitUntil([&] { return GridRow(grid_) == row; });
  }

  // The file dialog with this title, answered with a file name and Open (id 1); false when it did
  // not come up.
  bool AnswerFileDialog(const std::wstring& title, const std::wstring& file,
                        HWND* shown = nullptr) {
    const HWND dialog = WaitForTopWindow({title, TitleMatch::kExact, L"#32770", InJob()});
    if (shown) *shown = dialog;
    if (!dialog) return false;
    HWND name = ChildById(dialog, 0x47c);  // the file name box of an explorer dialog
    if (!name) name = ChildById(dialog, 0x480);
    return name && SetText(name, file) && PressDialogButton(dialog, IDOK);
  }

  HWND main_ = nullptr;
  HWND grid_ = nullptr;
};

using Rows = std::vector<std::vector<std::wstring>>;

TEST_F(SelectBaseFlowTest, BrowseListGroupsTheReadBasesAndMarksMissingFiles) {
  Registry().UnregisterAllBases();
  const std::wstring shop = MakeBase(L"Магазин", L"Торговля", L"4.12");
  const std::wstring branch = MakeBase(L"Филиал", L"Торговля", L"4.11");
  const std::wstring store = MakeBase(L"Склад", L"Склад", L"1.0");
  const std::wstring plain = MakeBase(L"Пустая", L"", L"");
  const std::wstring gone = InProgramFolder(L"Базы\\Нет такой\\");
  ASSERT_TRUE(Registry().RegisterBase(gone, L"Архив"));
  StartOnBases();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(PostCommand(window, TForm6::kCmdReadAll));
  const Rows grouped{
      {L"Наименование", L"Релиз", L"Путь"},
      {L"Архив", L"", gone},  // not read: no heading, at the top
      {L"Базовая", L"", L""},
      {L"Пустая", L"", plain},
      {L"Склад", L"", L""},
      {L"Склад", L"1.0", store},
      {L"Торговля", L"", L""},
      {L"Магазин", L"4.12", shop},
      {L"Филиал", L"4.11", branch},
  };
  ASSERT_TRUE(WaitUntil([&] { return GridCells(grid_) == grouped; })) << Narrow(WindowText(grid_));
  // Painted: the base without its file says so beside its title; the others show their titles.
  EXPECT_TRUE(WaitUntil([&] {
    const Rows shown = GridShownCells(grid_);
    return shown.size() == grouped.size() && shown[1][0] == L"Архив\vнет файла" &&
           shown[7][0] == L"Магазин" && shown[2][0] == L"Базовая";
  })) << Narrow(WindowText(grid_));
  Shot(L"browse");

  // On a heading row the commands of a base are off, the start of 1C:Enterprise among them.
  const HWND toolBar = FindChild(window, L"ToolbarWindow32");
  const HWND combo = FindChild(window, L"ComboBox");
  ASSERT_TRUE(SelectGridRow(grid_, 6));  // "Торговля"
  EXPECT_TRUE(WaitUntil([&] { return !ToolButtonEnabled(toolBar, TForm6::kCmdStart); }));
  EXPECT_FALSE(ToolButtonEnabled(toolBar, TForm6::kCmdReadOne));
  EXPECT_FALSE(IsEnabled(combo));
  ASSERT_TRUE(SelectGridRow(grid_, 7));  // "Магазин"
  EXPECT_TRUE(WaitUntil([&] { return ToolButtonEnabled(toolBar, TForm6::kCmdStart); }));
  EXPECT_TRUE(IsEnabled(combo));
  ASSERT_TRUE(PressButton(window, L"Закрыть"));
  EXPECT_TRUE(WaitForWindowGone(window));
}

TEST_F(SelectBaseFlowTest, RegistrationDialogReopensOnTheFieldAtFault) {
  Registry().UnregisterAllBases();
  const std::wstring shop = MakeBase(L"Магазин", L"Торговля", L"4.12");
  StartOnBases();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(MakeCurrent(L"Магазин"));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdAdd));
  const HWND dialog = WaitForWindow(kRegistration);
  ASSERT_NE(dialog, nullptr);
  const std::vector<HWND> edits = FindChildren(dialog, L"Edit");
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(WindowText(edits[0]), L"Информационная База #1");
  EXPECT_EQ(WindowText(edits[1]), shop) << "a new base starts with the selected base's path";
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindowOf(dialog) == edits[0]; }));
  Shot(L"dialog");

  // Each entry is refused by reopening with the focus on the field at fault; the focus moves
  // between the two fields from case to case, so each reopening is seen.
  const std::wstring withoutBackslash = shop.substr(0, shop.size() - 1);
  const struct {
    std::wstring title;
    std::optional<std::wstring> path;  // none: as it stands
    int focused;                       // index into edits
  } refused[] = {
      {L"Информационная База #1", std::nullopt, 1},  // the selected base's own path
      {L"магазин", L"D:\\Bases\\Shop", 0},           // another base's title, other case
      {L"Новая", L"   ", 1},                         // a path of blanks
      {L"МАГАЗИН", L"D:\\Bases\\Shop", 0},
      {L"Новая", withoutBackslash, 1},  // another base's path once its "\" is added
  };
  for (const auto& entry : refused) {
    SCOPED_TRACE(Narrow(entry.title));
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindowOf(dialog) == edits[1 - entry.focused]; }));
    ASSERT_TRUE(SetText(edits[0], entry.title));
    if (entry.path) {
      ASSERT_TRUE(SetText(edits[1], *entry.path));
    }
    ASSERT_TRUE(PressButton(dialog, L"OK"));
    EXPECT_TRUE(WaitUntil(
        [&] { return IsShown(dialog) && FocusedWindowOf(dialog) == edits[entry.focused]; }));
  }
  EXPECT_EQ(Registry().Bases().size(), 1u) << "nothing refused was written";

  ASSERT_TRUE(SetText(edits[1], L"  D:\\Bases\\Shop  "));
  ASSERT_TRUE(PressButton(dialog, L"OK"));
  ASSERT_TRUE(WaitForWindowGone(dialog));
  EXPECT_TRUE(WaitUntil([&] { return RowOf(L"Новая") > 0; }));
  EXPECT_EQ(GridCells(grid_).at(RowOf(L"Новая")).at(2), L"D:\\Bases\\Shop\\");

  // Changing a base and keeping its title and path is accepted at once.
  ASSERT_TRUE(MakeCurrent(L"Новая"));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdChange));
  const HWND change = WaitForWindow(kRegistration);
  ASSERT_NE(change, nullptr);
  const std::vector<HWND> fields = FindChildren(change, L"Edit");
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(WindowText(fields[0]), L"Новая");
  EXPECT_EQ(WindowText(fields[1]), L"D:\\Bases\\Shop\\");
  ASSERT_TRUE(PressButton(change, L"OK"));
  ASSERT_TRUE(WaitForWindowGone(change));
  const auto bases = Registry().Bases();
  EXPECT_EQ(bases.size(), 2u);
  EXPECT_NE(std::find(bases.begin(), bases.end(),
                      std::pair<std::wstring, std::wstring>{L"D:\\Bases\\Shop\\", L"Новая"}),
            bases.end());
}

TEST_F(SelectBaseFlowTest, InformationAboutAChosenConfigurationFile) {
  const std::wstring folder = MakeBase(L"Образец", L"Торговля", L"4.12", false);
  StartOnBases();
  ASSERT_TRUE(PostCommand(main_, kCmdActionGetInfo));
  HWND dialog = nullptr;
  ASSERT_TRUE(AnswerFileDialog(L"Выбор конфигурации", folder + L"1cv7.md", &dialog));
  ASSERT_TRUE(WaitForWindowGone(dialog));
  ASSERT_EQ(AnswerMessageBox(L"Сведения о конфигурации", IDOK, L"info"), L"Торговля (4.12)");
}

// The mode list and the box as a user sets them: the item chosen in the list (the list tells its
// window as a choice by mouse does) and a click on the box when it should be ticked and is not.
void ChooseMode(HWND combo, int item) {
  SendMessageTimeoutW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0, SMTO_ABORTIFHUNG, 2000,
                      nullptr);
  PostMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

bool Ticked(HWND box) {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
  return state == BST_CHECKED;
}

TEST_F(SelectBaseFlowTest, StartsOneCInEachModeWithAndWithoutExclusive) {
  const std::wstring exe = InstallStandin();
  Registry().UnregisterAllBases();
  const std::wstring folder = MakeBase(L"Магазин 1", L"Торговля", L"4.12");
  StartOnBases();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);
  const HWND combo = FindChild(window, L"ComboBox");
  const HWND exclusive = FindChild(window, L"Button", L"Монопольно");
  ASSERT_TRUE(IsEnabled(combo));

  const struct {
    int item;
    bool tickBefore;  // the box ticked while item 0 is chosen, before the mode is chosen
    const wchar_t* window;
    const wchar_t* parameters;
    bool boxTicked;
    bool boxEnabled;
  } cases[] = {
      {0, false, L"1С:Предприятие - Магазин 1", L" ENTERPRISE /D\"", false, true},
      {0, true, L"1С:Предприятие - Магазин 1", L" ENTERPRISE /M /D\"", true, true},
      {1, false, L"Конфигуратор - Магазин 1", L" CONFIG /D\"", true, false},
      {1, true, L"Конфигуратор - Магазин 1", L" CONFIG /D\"", true, false},
      {2, false, L"Монитор пользователей - Магазин 1", L" MONITOR /D\"", false, false},
      {2, true, L"Монитор пользователей - Магазин 1", L" MONITOR /D\"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << (c.tickBefore ? " ticked" : ""));
    ChooseMode(combo, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(exclusive); }));
    if (Ticked(exclusive) != c.tickBefore) {
      ASSERT_TRUE(Click(exclusive));
    }
    ASSERT_TRUE(WaitUntil([&] { return Ticked(exclusive) == c.tickBefore; }));
    ChooseMode(combo, c.item);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(exclusive) == c.boxEnabled; }));
    EXPECT_EQ(Ticked(exclusive), c.boxTicked);

    const std::size_t before = StandinJournal().size();
    ASSERT_TRUE(PostCommand(window, TForm6::kCmdStart));
    const HWND started = WaitForWindow(c.window);
    ASSERT_NE(started, nullptr);
    if (c.item == 1 && c.tickBefore) Shot(L"configurator");
    ASSERT_TRUE(RequestClose(started));
    ASSERT_TRUE(WaitForWindowGone(started));
    const std::vector<onec::JournalLine> journal = StandinJournal();
    ASSERT_GT(journal.size(), before);
    EXPECT_EQ(journal[before].event, L"start");
    EXPECT_EQ(journal[before].Field(L"cmdline"),
              L"\"" + exe + L"\"" + c.parameters + folder + L"\"");
  }
  // The mode list dropped down, for a look at its pictures.
  SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  Pause(200);
  Shot(L"modes");
}

TEST_F(SelectBaseFlowTest, ExecutableDialogWhenNoOneCIsRegistered) {
  // The stand-in in its folder but not registered, and beside it under names the dialog refuses
  // and takes.
  const std::wstring bin = FolderPart(InstallStandin());
  Registry().UnregisterPrograms();
  ASSERT_TRUE(CopyFileTo(StandinPath(), bin + L"setup.exe"));
  ASSERT_TRUE(CopyFileTo(StandinPath(), bin + L"1CV7S.EXE"));
  Registry().UnregisterAllBases();
  const std::wstring folder = MakeBase(L"Магазин", L"Торговля", L"4.12");
  StartOnBases();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(PostCommand(window, TForm6::kCmdStart));
  HWND first = nullptr;
  ASSERT_TRUE(AnswerFileDialog(kExecutableDialog, bin + L"setup.exe", &first));
  ASSERT_TRUE(WaitForWindowGone(first));
  HWND again = nullptr;
  ASSERT_TRUE(AnswerFileDialog(kExecutableDialog, bin + L"1CV7S.EXE", &again))
      << "setup.exe opens the dialog again";
  const HWND started = WaitForWindow(L"1С:Предприятие - Магазин");
  ASSERT_NE(started, nullptr);
  ASSERT_TRUE(RequestClose(started));
  ASSERT_TRUE(WaitForWindowGone(started));
  const std::vector<onec::JournalLine> journal = StandinJournal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front().Field(L"cmdline"),
            L"\"" + bin + L"1CV7S.EXE\" ENTERPRISE /D\"" + folder + L"\"");

  // The choice is not kept: the next start asks again, and cancelling says what is missing.
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdStart));
  const HWND dialog = WaitForTopWindow({kExecutableDialog, TitleMatch::kExact, L"#32770", InJob()});
  ASSERT_NE(dialog, nullptr);
  Shot(L"executable-dialog");
  ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
  ASSERT_EQ(AnswerMessageBox(L"Запуск 1С", IDOK), L"Не найден исполняемый модуль 1С!");
}

}  // namespace
}  // namespace vedaris::e2e

namespace vedaris::e2e {
namespace {

// A copy action into %БАЗЫ|file% shows the window in several-bases mode with the configuration of
// that file as the update configuration.
TEST_F(SelectBaseFlowTest, SeveralBasesModeShowsTheUpdateConfiguration) {
  Registry().UnregisterAllBases();
  MakeBase(L"Магазин", L"Торговля", L"4.12");
  MakeBase(L"Филиал", L"Торговля", L"4.11");
  MakeBase(L"Склад", L"Склад", L"1.0");
  const std::wstring update = MakeBase(L"Обновление", L"Торговля", L"4.12", false) + L"1cv7.md";
  WriteDefaultIni(
      L"[ДЕЙСТВИЯ]\r\nДействие1=Формы в базы\r\n[Действие1]\r\nТипДействия=1\r\n"
      L"ОткудаКопировать=" +
      ProgramFolder() + L"\r\nКудаКопировать=%БАЗЫ|" + update + L"%\r\nФайлы=*.txt\r\n");
  StartOnBases();
  ASSERT_TRUE(PostCommand(main_, kCmdActionRunAll));
  const HWND window = WaitForWindow(L"Куда копировать");
  ASSERT_NE(window, nullptr);
  grid_ = FindGridByHeading(window, L"Наименование");
  ASSERT_NE(grid_, nullptr);
  EXPECT_TRUE(IsShown(FindChild(window, L"Button", L" [ Конфигурация обновления ] ")));
  EXPECT_TRUE(IsShown(FindChild(window, L"Static", L"Торговля (4.12)")));
  EXPECT_TRUE(IsShown(FindChild(window, L"Static", update)));
  EXPECT_TRUE(IsShown(FindChild(window, L"Button", L"Выбрать")));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdReadAll));
  ASSERT_TRUE(WaitUntil([&] { return RowOf(L"Торговля") > 0; }));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdMarkAll));
  ASSERT_TRUE(MakeCurrent(L"Магазин"));
  Pause(200);
  Shot(L"several");
  ASSERT_TRUE(PressButton(window, L"Отмена"));
  EXPECT_TRUE(WaitForWindowGone(window));
}

}  // namespace
}  // namespace vedaris::e2e
