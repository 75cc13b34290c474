// The main window as a user meets it: the settings file beside the program, the title, the close
// question, deleting, ticking and moving actions, and saving with Ctrl+S.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/win/MainCommands.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

// Runs the program as a separate process for each scenario, drives its main window with clicks,
// keys and posted commands, and checks titles, list contents, button states and the settings file
// on disk. The settings texts built here go to Start, which writes default.ini if given one,
// launches the program and has FindControls fill the window handles that the other helpers use.
// Those handles belong to one run, so every new launch must find them again before a helper is
// called. The program reacts in its own time, so a check that follows an action usually polls
// through a Wait helper. Saved files are compared through ParseIni, as ordered sections and lines.
std::wstring Lines(std::initializer_list<const wchar_t*> lines) {
  std::wstring text;
  for (const wchar_t* line : lines) text += std::wstring(line) + L"\r\n";
  return text;
}

// Two actions of different kinds, as the program writes them.
const std::wstring kTwoActions = Lines({
    L"[ДЕЙСТВИЯ]",
    L"Действие1=Копирование баз",
    L"Действие2=Запуск блокнота",
    L"[Действие1]",
    L"ТипДействия=1",
    L"ОткудаКопировать=C:\\Базы\\",
    L"КудаКопировать=%БАЗЫ%",
    L"Файлы=*.dbf,*.cdx",
    L"[Действие2]",
    L"ТипДействия=2",
    L"ПутьДоПриложения=C:\\windows\\notepad.exe",
    // The program keeps the blank before "/p" in quotes, or a load would drop it.
    L"ПараметрыЗапуска=\" /p\"",
    L"ОжидатьОкончания=0",
});

// Each action has its own ТипДействия, and only the first has a second key. After a move or a
// save, the section bodies therefore show which action landed under which number.
const std::wstring kThreeActions = Lines({
    L"[ДЕЙСТВИЯ]",
    L"Действие1=Альфа",
    L"Действие2=Бета",
    L"Действие3=Гамма",
    L"[Действие1]",
    L"ТипДействия=0",
    L"Режим=1",
    L"[Действие2]",
    L"ТипДействия=1",
    L"[Действие3]",
    L"ТипДействия=2",
});

// The smallest list that still loads: deleting its one row is the way to reach an empty list that
// counts as changed.
const std::wstring kOneAction = Lines({
    L"[ДЕЙСТВИЯ]",
    L"Действие1=Единственное",
    L"[Действие1]",
    L"ТипДействия=3",
    L"ПутьДоОбновлений=%ПУТЬ%",
});

// A settings file read back: its sections in file order, each with its "key=value" lines.
using IniSections = std::vector<std::pair<std::wstring, std::vector<std::wstring>>>;

// Keeps sections and lines in file order and keeps duplicates, so comparing two results also
// compares order. The text "[A]\r\nk=1\r\n" gives one section "A" holding the line "k=1"; empty
// text gives no sections.
IniSections ParseIni(const std::wstring& text) {
  IniSections sections;
  std::wistringstream in(text);
  std::wstring line;
  while (std::getline(in, line)) {
    // getline cuts at the line feed alone, so the carriage return of a Windows line end stays on
    // the line. Left there, it would hide the closing bracket from the heading test below and end
    // up in every value.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // Blank lines are dropped, so two files that differ only in them compare equal.
    if (line.empty()) continue;
    // A single character cannot be both brackets, so a heading has at least two characters and the
    // length minus two cannot wrap. "[]" gives a section with an empty name.
    if (line.front() == L'[' && line.back() == L']')
      sections.emplace_back(line.substr(1, line.size() - 2), std::vector<std::wstring>{});
    else if (!sections.empty())
      sections.back().second.push_back(line);
    else
      sections.emplace_back(L"", std::vector<std::wstring>{line});  // a line before any section
  }
  return sections;
}

// Builds failure messages: each item goes in quotes with a space after it, so empty items and
// stray blanks stay visible.
std::string Describe(const std::vector<std::wstring>& items) {
  std::string text;
  for (const std::wstring& item : items) {
    text += '"';
    text += Narrow(item);
    text += "\" ";
  }
  return text;
}

// One digit for each row, top row first: ticks on the first and third of three rows read "101".
std::string Describe(const std::vector<bool>& checks) {
  std::string text;
  for (bool check : checks) text += check ? "1" : "0";
  return text;
}

// The trailing asterisk marks settings with unsaved changes. New settings carry it from the start
// and show no file name, because no file stands behind them yet.
constexpr const wchar_t* kNewTitle = L"Ведарис v1.15.1 НОВАЯ *";
constexpr const wchar_t* kSavedTitle = L"Ведарис v1.15.1 [default.ini]";
// Differs from the saved title only by the asterisk, so waiting for one title or the other tells
// when a change or a save has taken effect.
constexpr const wchar_t* kChangedTitle = L"Ведарис v1.15.1 [default.ini] *";
constexpr const wchar_t* kSaveQuestion = L"Сохранить изменения настроек?";

// The eight buttons beside the list, by their place in the button panel.
struct PanelPlace {
  // A point inside the panel, handed to ChildAt to look the button up. The tests depend on the
  // layout: if a button moves in the program, its constant here must move too.
  int x, y;
};
constexpr PanelPlace kChangeButton{3, 3};
constexpr PanelPlace kInsertButton{34, 3};
constexpr PanelPlace kDeleteButton{3, 28};
constexpr PanelPlace kSelectAllButton{3, 56};
constexpr PanelPlace kDeselectAllButton{34, 56};
constexpr PanelPlace kMirrorButton{3, 79};
constexpr PanelPlace kMoveUpButton{3, 109};
constexpr PanelPlace kMoveDownButton{3, 132};

// Shared start-up and helpers for the tests below. Helpers that use ASSERT return void, as
// GoogleTest requires, and such an ASSERT leaves only the helper. Callers therefore wrap them in
// ASSERT_NO_FATAL_FAILURE, or the test would run on with null handles.
class MainWindowTest : public ProgramTest {
 protected:
  // Starts the program, with a default.ini of this text when given, and waits for its window.
  void Start(const std::optional<std::wstring>& defaultIni) {
    // The file has to exist before the launch, since the program reads it while starting. With
    // nullopt no file is written, which is how a test gets new settings.
    if (defaultIni) {
      ASSERT_NO_FATAL_FAILURE(WriteDefaultIni(*defaultIni));
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr) << "главное окно не появилось";
    ASSERT_NO_FATAL_FAILURE(FindControls());
  }

  void FindControls() {
    // The order matters: the panel is searched for among the children of the group box, so group_
    // must be found first.
    list_ = FindChild(main_, L"ListBox");
    ASSERT_NE(list_, nullptr) << "нет списка действий";
    group_ = FindChild(main_, L"Button", L"[ Список действий ]");
    ASSERT_NE(group_, nullptr) << "нет рамки \"[ Список действий ]\"";
    // The button panel: the child of the group box that holds a button at the place of "Изменить".
    for (HWND child = GetWindow(group_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (ChildAt(child, kChangeButton.x, kChangeButton.y)) panel_ = child;
    ASSERT_NE(panel_, nullptr) << "нет панели кнопок рядом со списком";
  }

  // True when no window of the program other than the main window shows up for a while: what a
  // command that must open nothing leaves behind.
  bool OpensNothing() {
    // An absence cannot be waited for directly, so this waits for the opposite, a further window,
    // and succeeds when the wait runs out. A passing check therefore costs the whole 700, while a
    // failing one ends as soon as a window appears.
    WindowQuery query;
    query.match = TitleMatch::kContains;  // any title
    query.ownedBy = InJob();
    const bool quiet = !WaitUntil(
        [&] {
          for (HWND window : FindTopWindows(query))
            if (window != main_) return true;
          return false;
        },
        700);
    // The main window must still be shown as well, or a program that had closed would count as one
    // that opened nothing.
    return quiet && IsShown(main_);
  }

  // Looks the button up afresh on each call from the current panel_, so it needs FindControls to
  // have succeeded for this run.
  HWND PanelButton(PanelPlace place) const { return ChildAt(panel_, place.x, place.y); }
  bool Press(PanelPlace place) { return Click(PanelButton(place)); }
  bool ButtonEnabled(PanelPlace place) const { return IsEnabled(PanelButton(place)); }

  // Selects a row with a click on its text, as a user does, and waits until the list shows it.
  void Select(int row) {
    // The click only sets things going. Later steps act on the selected row, so the wait that
    // follows keeps them from reaching the program before the selection has changed.
    ASSERT_TRUE(ClickListItem(list_, row));
    ASSERT_TRUE(WaitUntil([&] { return ListSelection(list_) == row; })) << "строка " << row;
  }

  // Polls until the whole list matches in text and order. On a timeout it returns false instead of
  // failing, so the caller can add the actual items to the message.
  bool WaitForItems(const std::vector<std::wstring>& items) {
    return WaitUntil([&] { return ListItems(list_) == items; });
  }
  // The same polling for the ticks, one value for each row; a list of another length does not
  // match.
  bool WaitForChecks(const std::vector<bool>& checks) {
    return WaitUntil([&] { return ListChecks(list_) == checks; });
  }

  // Asks the window to close and answers the save question when one comes.
  HWND CloseAndWaitForQuestion() {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Callers test
    // the returned handle for null themselves.
    EXPECT_TRUE(RequestClose(main_));
    return WaitForMessageBox(L"Выход");
  }

  // Reads the file anew on each call, so it can be polled. A missing file gives an empty result,
  // which differs from any expected list that has sections.
  IniSections SavedSettings() const {
    std::optional<std::wstring> text = ReadProgramFile(L"default.ini");
    return text ? ParseIni(*text) : IniSections{};
  }

  // Handles of the current run, set by Start or, where a test launches the program step by step,
  // by that test and FindControls. They are null until then.
  HWND main_ = nullptr;
  HWND list_ = nullptr;
  HWND group_ = nullptr;
  HWND panel_ = nullptr;
};

TEST_F(MainWindowTest, StartsWithNewSettingsAndAsksBeforeClosing) {
  ASSERT_NO_FATAL_FAILURE(Start(std::nullopt));
  EXPECT_EQ(WindowText(main_), kNewTitle);
  EXPECT_EQ(ListCount(list_), 0);
  // Nothing is selected: the commands on the selected action are off, the others on.
  EXPECT_FALSE(ButtonEnabled(kChangeButton));
  EXPECT_FALSE(ButtonEnabled(kDeleteButton));
  EXPECT_FALSE(ButtonEnabled(kMoveUpButton));
  EXPECT_FALSE(ButtonEnabled(kMoveDownButton));
  EXPECT_TRUE(ButtonEnabled(kInsertButton));
  EXPECT_TRUE(ButtonEnabled(kSelectAllButton));
  Shot();

  // New settings count as changed: closing asks; Cancel keeps the window.
  HWND box = CloseAndWaitForQuestion();
  ASSERT_NE(box, nullptr) << "закрытие не спросило о сохранении";
  EXPECT_EQ(MessageBoxText(box), kSaveQuestion);
  EXPECT_EQ(DialogButtonCaptions(box).size(), 3u);  // Yes, No, Cancel
  Shot(L"question");
  ASSERT_TRUE(PressDialogButton(box, IDCANCEL));
  EXPECT_TRUE(WaitForWindowGone(box));
  // False is the wanted result here: the program gets a short time in which it could wrongly end,
  // and must still be running afterwards.
  EXPECT_FALSE(WaitForProgramExit(500)) << "Отмена закрыла программу";
  EXPECT_TRUE(IsShown(main_));
  EXPECT_EQ(WindowText(main_), kNewTitle);

  // No: the program ends and writes nothing.
  box = CloseAndWaitForQuestion();
  // Cancel used up the first request to close, so a second one was sent and must bring the
  // question up again.
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressDialogButton(box, IDNO));
  EXPECT_TRUE(WaitForProgramExit());
  EXPECT_FALSE(FileExists(InProgramFolder(L"default.ini")));
}

TEST_F(MainWindowTest, LoadsTheActionsOfDefaultIniUnticked) {
  ASSERT_NO_FATAL_FAILURE(Start(kTwoActions));
  EXPECT_EQ(WindowText(main_), kSavedTitle);
  EXPECT_EQ(ListItems(list_), (std::vector<std::wstring>{L"Копирование баз", L"Запуск блокнота"}))
      << Describe(ListItems(list_));
  EXPECT_EQ(ListChecks(list_), (std::vector<bool>{false, false}));
  // -1 stands for no selected row: loading fills the list but selects nothing.
  EXPECT_EQ(ListSelection(list_), -1);
  Shot();
}

TEST_F(MainWindowTest, ToolBarButtonsFollowTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Start(kTwoActions));
  HWND toolBar = FindChild(main_, L"ToolbarWindow32");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(ToolButtonCount(toolBar), 10);  // eight buttons and two separators
  struct Button {
    WORD id;
    bool enabledAtStart;
  };
  // The expected state is the one with no row selected. Only the command that runs the selected
  // action is off; the others do not depend on a selection.
  for (const Button b :
       {Button{kCmdActionNew, true}, Button{kCmdActionSave, true}, Button{kCmdActionLoad, true},
        Button{kCmdActionRun, false}, Button{kCmdActionRunSelected, true},
        Button{kCmdActionRunAll, true}, Button{kCmdRun1C, true}, Button{kCmdActionGetInfo, true}}) {
    EXPECT_TRUE(HasToolButton(toolBar, b.id)) << b.id;
    EXPECT_EQ(ToolButtonEnabled(toolBar, b.id), b.enabledAtStart) << b.id;
  }
  // Saving under another name has no button on the tool bar; another test reaches it with
  // Ctrl+Shift+S.
  EXPECT_FALSE(HasToolButton(toolBar, kCmdActionSaveAs));

  ASSERT_NO_FATAL_FAILURE(Select(1));
  // The button changes some time after the selection does, hence the wait. Once it is on, the two
  // panel buttons are checked without another one.
  EXPECT_TRUE(WaitUntil([&] { return ToolButtonEnabled(toolBar, kCmdActionRun); }));
  EXPECT_TRUE(ButtonEnabled(kChangeButton));
  EXPECT_TRUE(ButtonEnabled(kDeleteButton));
  Shot();
}

TEST_F(MainWindowTest, ListOfInstalledConfigurationsShowsTheRegisteredBases) {
  const std::wstring archive = InProgramFolder(L"Базы\\Архив\\");
  const std::wstring accounts = InProgramFolder(L"Базы\\Бухгалтерия\\");
  ASSERT_TRUE(MakeFolders(archive) && MakeFolders(accounts));
  // Removes whatever bases are registered, because the table is later compared whole and one
  // further row would fail the test.
  ASSERT_TRUE(Registry().UnregisterAllBases());
  // Registered in the reverse of the order expected in the table. "Архив" coming first there shows
  // that the rows are sorted by title and do not simply follow registration.
  ASSERT_TRUE(Registry().RegisterBase(accounts, L"Бухгалтерия"));
  ASSERT_TRUE(Registry().RegisterBase(archive, L"Архив"));
  ASSERT_NO_FATAL_FAILURE(Start(kTwoActions));

  ASSERT_TRUE(PostCommand(main_, kCmdRun1C));
  HWND bases = WaitForWindow(L"Список установленных конфигураций");
  ASSERT_NE(bases, nullptr) << "окно списка баз не появилось";
  HWND grid = nullptr;
  // The grid is recognized by its heading row, not by a window class. Children without cells are
  // passed over first, since cells[0] does not exist for them.
  for (HWND child : FindChildren(bases)) {
    const auto cells = GridCells(child);
    if (!cells.empty() && cells[0] == std::vector<std::wstring>{L"Наименование", L"Релиз", L"Путь"})
      grid = child;
  }
  ASSERT_NE(grid, nullptr) << "нет таблицы баз";
  // Bases whose configuration has not been read stand at the top, by title, without a heading.
  EXPECT_EQ(GridCells(grid),
            (std::vector<std::vector<std::wstring>>{{L"Наименование", L"Релиз", L"Путь"},
                                                    {L"Архив", L"", archive},
                                                    {L"Бухгалтерия", L"", accounts}}));
  HWND close = FindChild(bases, L"Button", L"Закрыть");
  EXPECT_TRUE(IsShown(close));
  EXPECT_FALSE(IsShown(FindChild(bases, L"Button", L"Выбрать")));
  Shot();

  ASSERT_TRUE(Click(close));
  EXPECT_TRUE(WaitForWindowGone(bases));
  EXPECT_TRUE(IsShown(main_));
  EXPECT_EQ(WindowText(main_), kSavedTitle);
}

TEST_F(MainWindowTest, ClosingAsksOnlyAfterAChange) {
  enum class Way { kCloseBox, kCtrlX };
  struct Case {
    Way way;
    bool changed;
  };
  // Both ways of closing are tried with and without a change, four launches in all. Ctrl+X must
  // behave exactly as the close box does.
  for (const Case c : {Case{Way::kCloseBox, false}, Case{Way::kCtrlX, false},
                       Case{Way::kCloseBox, true}, Case{Way::kCtrlX, true}}) {
    SCOPED_TRACE(std::string(c.way == Way::kCtrlX ? "Ctrl+X" : "кнопка закрытия") +
                 (c.changed ? ", изменено" : ", без изменений"));
    BeginCase(std::wstring(c.way == Way::kCtrlX ? L"ctrl-x" : L"close") +
              (c.changed ? L"-changed" : L"-saved"));
    ASSERT_NO_FATAL_FAILURE(Start(kTwoActions));
    if (c.changed) {
      ASSERT_NO_FATAL_FAILURE(Select(1));
      ASSERT_TRUE(PostKey(list_, VK_DELETE));
      HWND remove = WaitForMessageBox(L"Удаление");
      ASSERT_NE(remove, nullptr);
      ASSERT_TRUE(PressDialogButton(remove, IDYES));
      // The close request may only follow once the title shows the change; sent earlier, it could
      // meet settings that still count as saved.
      ASSERT_TRUE(WaitForTitle(main_, kChangedTitle)) << Narrow(WindowText(main_));
    }
    if (c.way == Way::kCloseBox)
      ASSERT_TRUE(RequestClose(main_));
    else
      ASSERT_TRUE(SendKey(main_, 'X', kCtrl));
    // Without a change the program must end by itself with no question, so this case is finished
    // here and the code after it deals with changed settings only.
    if (!c.changed) {
      EXPECT_TRUE(WaitForProgramExit()) << "не закрылась без изменений";
      EXPECT_FALSE(HasWindow(L"Выход"));
      continue;
    }
    HWND box = WaitForMessageBox(L"Выход");
    ASSERT_NE(box, nullptr) << "не спросила о сохранении";
    EXPECT_EQ(MessageBoxText(box), kSaveQuestion);
    ASSERT_TRUE(PressDialogButton(box, IDNO));
    EXPECT_TRUE(WaitForProgramExit());
    // No keeps the file as it was.
    EXPECT_EQ(ReadProgramFile(L"default.ini"), kTwoActions);
  }
}

TEST_F(MainWindowTest, DeleteAsksAndCtrlSRewritesTheFile) {
  ASSERT_NO_FATAL_FAILURE(Start(kTwoActions));
  ASSERT_NO_FATAL_FAILURE(Select(0));
  // The selection and the button state do not change at the same moment, so the button is polled.
  EXPECT_TRUE(WaitUntil([&] { return ButtonEnabled(kDeleteButton); }));

  // No keeps the action; Yes removes it and marks the settings changed.
  for (int answer : {IDNO, IDYES}) {
    ASSERT_TRUE(PostKey(list_, VK_DELETE));
    HWND box = WaitForMessageBox(L"Удаление");
    ASSERT_NE(box, nullptr) << "Del не спросил об удалении";
    EXPECT_EQ(MessageBoxText(box), L"Удалить \"Копирование баз\"?");
    if (answer == IDNO) Shot(L"question");
    ASSERT_TRUE(PressDialogButton(box, answer));
    ASSERT_TRUE(WaitForWindowGone(box));
    if (answer == IDNO) {
      // Nothing is expected to happen after No, so there is no event to wait for. The pause gives
      // a wrong deletion time to show before the count is read.
      Pause(200);
      EXPECT_EQ(ListCount(list_), 2);
      EXPECT_EQ(WindowText(main_), kSavedTitle);
    }
  }
  // Deletion and title change follow the closing of the box, so both are polled; the selection and
  // the buttons are read only after that.
  EXPECT_TRUE(WaitForItems({L"Запуск блокнота"})) << Describe(ListItems(list_));
  EXPECT_TRUE(WaitForTitle(main_, kChangedTitle)) << Narrow(WindowText(main_));
  EXPECT_EQ(ListSelection(list_), -1);
  EXPECT_FALSE(ButtonEnabled(kDeleteButton));
  EXPECT_FALSE(ButtonEnabled(kChangeButton));

  // Ctrl+S writes the current file without a dialog.
  ASSERT_TRUE(SendKey(main_, 'S', kCtrl));
  EXPECT_TRUE(WaitForTitle(main_, kSavedTitle)) << Narrow(WindowText(main_));
  // The title has already gone back to saved, so a file dialog belonging to this save would be up
  // by now.
  EXPECT_FALSE(HasWindow(L"Сохранение настроек"));
  // Numbers are handed out anew on saving: the action that was Действие2 is now Действие1, in the
  // list and in its section name, and nothing of the deleted action remains.
  const IniSections expected = {
      {L"ДЕЙСТВИЯ", {L"Действие1=Запуск блокнота"}},
      {L"Действие1",
       // " /p" was read with its blank and is written in quotes again.
       {L"ТипДействия=2", L"ПутьДоПриложения=C:\\windows\\notepad.exe", L"ПараметрыЗапуска=\" /p\"",
        L"ОжидатьОкончания=0"}},
  };
  EXPECT_EQ(SavedSettings(), expected) << Narrow(ReadProgramFile(L"default.ini").value_or(L""));
  Shot();

  // Saved: closing asks nothing.
  ASSERT_TRUE(RequestClose(main_));
  EXPECT_TRUE(WaitForProgramExit());
}

TEST_F(MainWindowTest, SaveAsWritesAnotherFileThatBecomesTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(Start(kThreeActions));
  ASSERT_TRUE(SendKey(main_, 'S', kCtrl | kShift));
  HWND dialog = WaitForMessageBox(L"Сохранение настроек");
  ASSERT_NE(dialog, nullptr) << "Ctrl+Shift+S не открыл выбор файла";
  HWND name = FindChild(dialog, L"Edit");
  ASSERT_NE(name, nullptr);
  // A full path is typed, so the result does not depend on the folder the dialog opens in.
  ASSERT_TRUE(SetText(name, InProgramFolder(L"копия.ini")));
  Shot(L"dialog");
  ASSERT_TRUE(PressDialogButton(dialog, IDOK));
  EXPECT_TRUE(WaitForTitle(main_, L"Ведарис v1.15.1 [копия.ini]")) << Narrow(WindowText(main_));
  const std::optional<std::wstring> copy = ReadProgramFile(L"копия.ini");
  ASSERT_TRUE(copy.has_value());
  // The copy is compared as parsed sections, which ignores blank lines, while default.ini is
  // compared as raw text because it must not have been written at all.
  EXPECT_EQ(ParseIni(*copy), ParseIni(kThreeActions));
  EXPECT_EQ(ReadProgramFile(L"default.ini"), kThreeActions);
}

TEST_F(MainWindowTest, PasswordsReachTheFileOnlyProtected) {
  // A file written by hand holds the passwords in the clear; the program accepts them so. Both
  // begin with the marker that the scan for leaks looks for.
  const std::wstring password = kMarkerPassword;
  // The first password is a prefix of this one, so one search for the first finds either of them
  // in the clear.
  const std::wstring archivePassword = password + L"Архив";
  // The c_str() pointers refer to temporary strings that live until the end of this full
  // expression. Lines copies their text before that, so the list must stay inside the call and not
  // be stored in a variable.
  ASSERT_NO_FATAL_FAILURE(Start(Lines({
      L"[ДЕЙСТВИЯ]",
      L"Действие1=Выгрузка",
      L"Действие2=Лишнее",
      L"[Действие1]",
      L"ТипДействия=0",
      L"Режим=1",
      L"Пользователь=Админ",
      (L"Пароль=" + password).c_str(),
      L"РежимСохранения=2",
      (L"ПарольНаАрхив=" + archivePassword).c_str(),
      L"[Действие2]",
      L"ТипДействия=2",
  })));
  EXPECT_EQ(WindowText(main_), kSavedTitle);
  // The second action is there only to be deleted. That turns the title to changed, so its return
  // to saved shows that the file has been written.
  ASSERT_NO_FATAL_FAILURE(Select(1));
  ASSERT_TRUE(PostKey(list_, VK_DELETE));
  HWND box = WaitForMessageBox(L"Удаление");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressDialogButton(box, IDYES));
  ASSERT_TRUE(WaitForTitle(main_, kChangedTitle));
  ASSERT_TRUE(SendKey(main_, 'S', kCtrl));
  ASSERT_TRUE(WaitForTitle(main_, kSavedTitle));

  const std::wstring saved = ReadProgramFile(L"default.ini").value_or(L"");
  // Neither password is left in the clear, in the file or in any window.
  ExpectNoSecretLeft(password);
  const IniSections sections = ParseIni(saved);
  // Fatal because sections[1] is read below. The two sections are the action list and the one
  // action left.
  ASSERT_EQ(sections.size(), 2u) << Narrow(saved);
  std::vector<std::wstring> keys;
  // Only the names before "=" are collected: the protected values are not known in advance, but
  // the keys and their order are.
  for (const std::wstring& line : sections[1].second)
    keys.push_back(line.substr(0, line.find(L'=')));
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"ТипДействия", L"Режим", L"Пользователь", L"Пароль",
                                             L"РежимСохранения", L"ПарольНаАрхив"}));
  EXPECT_EQ(sections[1].second[2], L"Пользователь=Админ");

  // The protected file loads again as a valid settings file.
  BeginCase(L"reload");
  // Start writes the saved text back as default.ini, so the program now reads its own protected
  // form and not the passwords in the clear.
  ASSERT_NO_FATAL_FAILURE(Start(saved));
  EXPECT_EQ(WindowText(main_), kSavedTitle);
  EXPECT_EQ(ListItems(list_), std::vector<std::wstring>{L"Выгрузка"});
  ExpectNoSecretLeft(password);
}

TEST_F(MainWindowTest, RefusesASettingsFileWithoutActionsBeforeTheWindowShows) {
  // Two ways of having no actions: the list section is missing altogether, or it is present but
  // empty. In the second file a [Действие1] section alone does not count as an action.
  const std::wstring files[] = {
      Lines({L"[Настройки]", L"Действие1=Копирование баз"}),
      Lines({L"[ДЕЙСТВИЯ]", L"[Действие1]", L"ТипДействия=1"}),  // the section holds no entry
  };
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const std::wstring& file = files[i];
    SCOPED_TRACE(Narrow(file));
    BeginCase(L"file" + std::to_wstring(i + 1));
    // The steps of Start are written out here because it waits for the main window at once, and in
    // this case a message has to be answered first.
    ASSERT_NO_FATAL_FAILURE(WriteDefaultIni(file));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HWND box = WaitForMessageBox(L"Загрузка настроек");
    ASSERT_NE(box, nullptr) << "нет сообщения о неверном файле";
    EXPECT_EQ(MessageBoxText(box), L"Неверный формат файла настроек!");
    EXPECT_EQ(DialogButtonCaptions(box).size(), 1u);
    // A wait of zero looks just once: the main window must not be there while the message is open.
    EXPECT_EQ(WaitForMainWindow(0), nullptr) << "главное окно показано раньше сообщения";
    Shot();
    ASSERT_TRUE(PressDialogButton(box, IDOK));

    // Only after OK does the main window come up. It starts with new settings, as if there were no
    // file, and the refused file is left as it was.
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr);
    ASSERT_NO_FATAL_FAILURE(FindControls());
    EXPECT_EQ(WindowText(main_), kNewTitle);
    EXPECT_EQ(ListCount(list_), 0);
    EXPECT_EQ(ReadProgramFile(L"default.ini"), file);
  }
}

TEST_F(MainWindowTest, TicksFollowTheUserAndDoNotChangeTheSettings) {
  ASSERT_NO_FATAL_FAILURE(Start(kThreeActions));
  // One user action and the ticks expected after it. The steps run in one window without a reset,
  // so each expected row builds on the step before it.
  struct Step {
    const char* what;
    std::function<bool()> act;
    std::vector<bool> checks;
  };
  // The order is part of the test: Space acts on the row that the first click left selected. Later
  // {false, false, true} inverts to {true, true, false}, and after all are ticked inverting gives
  // none. The last step leaves nothing ticked, which the F5 check below needs.
  const std::vector<Step> steps = {
      {"щелчок по флажку второй строки",
       [&] { return ClickListCheckBox(list_, 1); },
       {false, true, false}},
      {"пробел снимает его", [&] { return PostKey(list_, VK_SPACE); }, {false, false, false}},
      {"щелчок по флажку третьей строки",
       [&] { return ClickListCheckBox(list_, 2); },
       {false, false, true}},
      {"щелчок по тексту строки флажок не трогает",
       [&] { return ClickListItem(list_, 0); },
       {false, false, true}},
      {"инвертировать", [&] { return Press(kMirrorButton); }, {true, true, false}},
      {"выбрать все", [&] { return Press(kSelectAllButton); }, {true, true, true}},
      {"инвертировать после выбора всех",
       [&] { return Press(kMirrorButton); },
       {false, false, false}},
      {"выбрать все ещё раз", [&] { return Press(kSelectAllButton); }, {true, true, true}},
      {"отменить выделение", [&] { return Press(kDeselectAllButton); }, {false, false, false}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.act()) << step.what;
    EXPECT_TRUE(WaitForChecks(step.checks))
        << step.what << ": " << Describe(ListChecks(list_)) << " вместо " << Describe(step.checks);
    // Only the first inversion produces this mix, so one picture is taken.
    if (step.checks == std::vector<bool>{true, true, false}) Shot(L"ticked");
  }
  EXPECT_EQ(WindowText(main_), kSavedTitle);
  // Nothing is ticked now: "Выполнить выбранные" (F5) opens nothing.
  ASSERT_TRUE(PostKey(list_, VK_F5));
  EXPECT_TRUE(OpensNothing()) << "F5 без отмеченных действий что-то открыл";
  ASSERT_TRUE(RequestClose(main_));
  EXPECT_TRUE(WaitForProgramExit()) << "флажки сочтены изменением настроек";
}

TEST_F(MainWindowTest, MovesCarryTickAndSelectionAndTheSaveWritesTheNewOrder) {
  ASSERT_NO_FATAL_FAILURE(Start(kThreeActions));
  // Which moves a selected row allows.
  struct Allowed {
    int row;
    bool up, down;
  };
  for (const Allowed a :
       {Allowed{0, false, true}, Allowed{2, true, false}, Allowed{1, true, true}}) {
    ASSERT_NO_FATAL_FAILURE(Select(a.row));
    // Both states are tested in one condition, so the wait ends only when they fit the row
    // together and not while one still belongs to the previous selection.
    EXPECT_TRUE(WaitUntil([&] {
      return ButtonEnabled(kMoveUpButton) == a.up && ButtonEnabled(kMoveDownButton) == a.down;
    })) << "строка "
        << a.row;
  }

  ASSERT_TRUE(ClickListCheckBox(list_, 0));  // ticks and selects "Альфа"
  ASSERT_TRUE(WaitForChecks({true, false, false}));
  ASSERT_EQ(ListSelection(list_), 0);
  struct Move {
    PanelPlace button;
    std::vector<std::wstring> items;
    std::vector<bool> checks;
    int selection;
  };
  // Follows "Альфа" from row 0 to 1, to 2 and back to 1. Its tick and the selection must go with
  // it, so the next press moves the same action without a new click.
  const Move moves[] = {
      {kMoveDownButton, {L"Бета", L"Альфа", L"Гамма"}, {false, true, false}, 1},
      {kMoveDownButton, {L"Бета", L"Гамма", L"Альфа"}, {false, false, true}, 2},
      {kMoveUpButton, {L"Бета", L"Альфа", L"Гамма"}, {false, true, false}, 1},
  };
  for (const Move& m : moves) {
    ASSERT_TRUE(Press(m.button));
    EXPECT_TRUE(WaitForItems(m.items)) << Describe(ListItems(list_));
    EXPECT_TRUE(WaitForChecks(m.checks)) << Describe(ListChecks(list_));
    EXPECT_EQ(ListSelection(list_), m.selection);
  }
  EXPECT_TRUE(ButtonEnabled(kMoveDownButton));
  EXPECT_TRUE(ButtonEnabled(kMoveUpButton));
  EXPECT_EQ(WindowText(main_), kSavedTitle) << "сдвиг сочтён изменением";
  Shot();

  // The save writes the list order; ticks are not stored.
  ASSERT_TRUE(SendKey(main_, 'S', kCtrl));
  // Each body travels with its action: "Альфа" is now second, so its two keys stand under
  // Действие2. Nothing in the file records that it was ticked.
  const IniSections expected = {
      {L"ДЕЙСТВИЯ", {L"Действие1=Бета", L"Действие2=Альфа", L"Действие3=Гамма"}},
      {L"Действие1", {L"ТипДействия=1"}},
      {L"Действие2", {L"ТипДействия=0", L"Режим=1"}},
      {L"Действие3", {L"ТипДействия=2"}},
  };
  // Moving left the title at saved, so the title cannot tell when the save is done. The file
  // itself is polled until it holds the new order.
  EXPECT_TRUE(WaitUntil([&] { return SavedSettings() == expected; }))
      << Narrow(ReadProgramFile(L"default.ini").value_or(L""));
  EXPECT_EQ(WindowText(main_), kSavedTitle);
}

TEST_F(MainWindowTest, DeletingTheOnlyActionLeavesAnEmptyChangedList) {
  ASSERT_NO_FATAL_FAILURE(Start(kOneAction));
  ASSERT_NO_FATAL_FAILURE(Select(0));
  // A single action can move neither way.
  EXPECT_FALSE(ButtonEnabled(kMoveUpButton));
  EXPECT_FALSE(ButtonEnabled(kMoveDownButton));
  ASSERT_TRUE(Press(kDeleteButton));
  HWND box = WaitForMessageBox(L"Удаление");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), L"Удалить \"Единственное\"?");
  ASSERT_TRUE(PressDialogButton(box, IDYES));
  EXPECT_TRUE(WaitUntil([&] { return ListCount(list_) == 0; }));
  EXPECT_TRUE(WaitForTitle(main_, kChangedTitle)) << Narrow(WindowText(main_));
  // These four need a selected row, and deleting the last action leaves none to select.
  for (PanelPlace place : {kChangeButton, kDeleteButton, kMoveUpButton, kMoveDownButton})
    EXPECT_FALSE(ButtonEnabled(place)) << place.x << "," << place.y;
  // With nothing selected Del asks nothing; on an empty list "Выполнить все" opens nothing; the
  // commands on the selected action do nothing even when posted from outside.
  ASSERT_TRUE(PostKey(list_, VK_DELETE));
  ASSERT_TRUE(SendKey(main_, VK_F5, kCtrl | kShift));
  // Posted commands do not pass through the disabled buttons, so this checks that the commands
  // themselves hold back when no row is selected.
  for (WORD id : {kCmdActionDelete, kCmdActionChange, kCmdActionRun, kCmdActionMoveUp})
    ASSERT_TRUE(PostCommand(main_, id));
  // One wait covers the Del key, the shortcut and all four commands, as none of them may open a
  // window.
  EXPECT_TRUE(OpensNothing());
  EXPECT_EQ(ListCount(list_), 0);
  Shot();
}

TEST_F(MainWindowTest, YesOnExitWithNewSettingsAsksForAFileAndCancelStillEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(std::nullopt));
  HWND box = CloseAndWaitForQuestion();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressDialogButton(box, IDYES));
  HWND dialog = WaitForMessageBox(L"Сохранение настроек");
  ASSERT_NE(dialog, nullptr) << "нет диалога выбора файла";
  Shot();
  ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
  // Cancelling the file dialog does not bring the user back to the window: the exit goes on, and
  // no default.ini is created.
  EXPECT_TRUE(WaitForProgramExit()) << "после отмены сохранения программа не закрылась";
  EXPECT_FALSE(FileExists(InProgramFolder(L"default.ini")));
}

}  // namespace
}  // namespace vedaris::e2e
