// The information base windows in the real program: the list of registered bases opened from the
// main window, the reading of their 1cv7.md files, registering a base and a failed delete.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "bases/win/TForm6.h"
#include "driver/Driver.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::e2e {
namespace {

// Each test clears the registry, registers its bases, and only then starts the program and opens
// the list through its window. What the program shows is read back as the text of the grid, while
// changes it makes to the registrations are checked in the registry itself. The fixture keeps the
// grid's handle between the two, so the list has to be opened before its rows are read.
constexpr wchar_t kBrowseTitle[] = L"Список установленных конфигураций";

class BaseWindowsTest : public ProgramTest {
 protected:
  // A base folder below the program folder with a 1cv7.md of that configuration, registered.
  std::wstring AddBase(const std::wstring& title, const std::wstring& cfg,
                       const std::wstring& release) {
    // The trailing backslash is part of the registered folder, and the returned string is the same
    // one a test needs to unregister the base.
    const std::wstring folder = InProgramFolder(L"Базы\\" + title + L"\\");
    fixtures::MdFile md;
    md.cfgName = cfg;
    md.release = release;
    fixtures::MakeBaseFolder(std::filesystem::path(folder), md);
    EXPECT_TRUE(Registry().RegisterBase(folder, title));
    return folder;
  }

  // Opens the list from the main window; returns the window and finds its grid.
  HWND OpenBrowseList() {
    const HWND main = WaitForMainWindow();
    // Checks here are EXPECT because ASSERT needs a function returning void; callers therefore
    // test the returned window themselves.
    EXPECT_TRUE(PostCommand(main, kCmdRun1C));
    const HWND window = WaitForWindow(kBrowseTitle);
    if (window) grid_ = FindGridByHeading(window, L"Наименование");
    EXPECT_NE(grid_, nullptr);
    return window;
  }

  // The first cell of every row of the grid.
  std::vector<std::wstring> Titles() const {
    std::vector<std::wstring> titles;
    std::wstring text = WindowText(grid_);
    // Rows end at a line feed and cells at a tab, so "A\tx\nB" gives A and B. The heading row is
    // included, and empty text still gives one empty title because the loop also runs at start ==
    // size.
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      const std::wstring row = text.substr(start, end - start);
      titles.push_back(row.substr(0, row.find(L'\t')));
      start = end + 1;
    }
    return titles;
  }

  HWND grid_ = nullptr;
};

TEST_F(BaseWindowsTest, BrowseListReadsTheConfigurationsAndGroupsThem) {
  Registry().UnregisterAllBases();
  AddBase(L"Магазин", L"Торговля", L"4.12");
  AddBase(L"Филиал", L"Торговля", L"4.11");
  AddBase(L"Склад", L"Склад", L"1.0");
  // No folder is made for this base, so there is no 1cv7.md to read and it must stay outside the
  // groups.
  EXPECT_TRUE(Registry().RegisterBase(L"D:\\Нет такой\\", L"Архив"));
  StartProgram();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);
  // Sorted by title, not in the order of registration.
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Наименование", L"Архив", L"Магазин", L"Склад",
                                                 L"Филиал"}));
  EXPECT_FALSE(IsShown(FindChild(window, L"Button", L"Выбрать")));
  EXPECT_TRUE(IsShown(FindChild(window, L"Button", L"Закрыть")));

  ASSERT_TRUE(PostCommand(window, TForm6::kCmdReadAll));
  // Configuration names become rows of their own above their bases: the first "Склад" is the
  // group, the second the base in it. "Архив" has no group and comes first.
  const std::vector<std::wstring> grouped{L"Наименование", L"Архив",   L"Склад", L"Склад",
                                          L"Торговля",     L"Магазин", L"Филиал"};
  EXPECT_TRUE(WaitUntil([&] { return Titles() == grouped; })) << WindowText(grid_).size();
  Shot(L"read");
  ASSERT_TRUE(PressButton(window, L"Закрыть"));
  EXPECT_TRUE(WaitForWindowGone(window));
}

TEST_F(BaseWindowsTest, RegisteringABaseWritesItsFolderWithABackslash) {
  Registry().UnregisterAllBases();
  AddBase(L"Магазин", L"Торговля", L"4.12");
  StartProgram();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdAdd));
  const HWND dialog = WaitForWindow(L"Регистрация информационной базы");
  ASSERT_NE(dialog, nullptr);
  const std::vector<HWND> edits = FindChildren(dialog, L"Edit");
  // Must hold before edits[0] and edits[1] are used: the title, then the folder.
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(WindowText(edits[0]), L"Информационная База #1");
  // Typed without the final backslash, which the registry check below expects to be added.
  ASSERT_TRUE(SetText(edits[1], L"D:\\Bases\\Shop"));
  Shot(L"dialog");
  ASSERT_TRUE(PressButton(dialog, L"OK"));
  EXPECT_TRUE(WaitForWindowGone(dialog));
  EXPECT_TRUE(WaitUntil([&] {
    for (const auto& [folder, title] : Registry().Bases())
      if (folder == L"D:\\Bases\\Shop\\" && title == L"Информационная База #1") return true;
    return false;
  }));
  // The heading, "Магазин" and the new base.
  EXPECT_TRUE(WaitUntil([&] { return Titles().size() == 3; }));
}

TEST_F(BaseWindowsTest, DeletingABaseAnotherProgramRemovedReportsTheFailure) {
  Registry().UnregisterAllBases();
  const std::wstring folder = AddBase(L"Магазин", L"Торговля", L"4.12");
  StartProgram();
  const HWND window = OpenBrowseList();
  ASSERT_NE(window, nullptr);
  // Done after the list was filled, so the grid still offers a row whose registration is gone and
  // the confirmed delete has to fail.
  ASSERT_TRUE(Registry().UnregisterBase(folder));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdDelete));
  ASSERT_EQ(AnswerMessageBox(L"Удаление", IDYES), L"Удалить \"Магазин\"?");
  ASSERT_EQ(AnswerMessageBox(L"Удаление", IDOK, L"failure"), L"Ошибка при удалении базы!");
  // The row stays after the failed delete.
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Наименование", L"Магазин"}));
}

}  // namespace
}  // namespace vedaris::e2e
