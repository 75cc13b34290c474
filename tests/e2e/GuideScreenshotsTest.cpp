// The pictures of the user guide (docs/Руководство.md): our own windows driven into the states the
// guide shows, each window checked to be in that state and pictured alone (its rectangle on the
// screen, brought above the others). Every run checks the states and that each picture stays
// small enough for the guide's HTML page, where it is embedded as a data URI; only when
// VEDARIS_SCREENSHOTS_DIR names a folder (`make screenshots` names docs/img) are the pictures
// written, as <name>.png.
//
// The limit of Internet Explorer 8 holds for the whole data URI of a picture, whose base64 takes a
// third more than the file: a picture of at most 24 KB keeps its URI under 32 KB.
//
// The bases and archives lie in C:\ of the test prefix, so that the paths the pictures show are
// short as on a real server; the test makes them anew and removes them afterwards.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win/MainCommands.h"
#include "bases/win/TForm6.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "driver/Screenshot.h"
#include "driver/Wizard.h"

namespace vedaris::e2e {
namespace {

using Names = std::vector<std::wstring>;

constexpr std::size_t kMostPictureBytes = 24 * 1024;
constexpr const wchar_t* kBases = L"C:\\Базы\\";
constexpr const wchar_t* kArchives = L"C:\\Архивы\\";
constexpr const wchar_t* kUpdates = L"C:\\Обновления\\";
constexpr const wchar_t* kNewCaption = L"НОВОЕ ДЕЙСТВИЕ";
constexpr const wchar_t* kBrowseTitle = L"Список установленных конфигураций";
constexpr DWORD kRunDeadlineMs = 120000;

std::wstring PicturesFolder() {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"VEDARIS_SCREENSHOTS_DIR", value, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring folder(value, length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

// One action of every kind, as the guide's main window shows them.
const wchar_t* const kEveryKindIni =
    L"[ДЕЙСТВИЯ]\r\n"
    L"Действие1=Архив всех баз\r\nДействие2=Обновление торговли до 9.3\r\n"
    L"Действие3=Внешние формы во все базы\r\nДействие4=Список архивов\r\n"
    L"Действие5=Регламентированные отчеты\r\nДействие6=Бухгалтерия (монопольно)\r\n"
    L"[Действие1]\r\nТипДействия=0\r\nРежим=1\r\nПуть1С=%ПУТЬ1С%\r\n"
    L"ПутьДоКонфигурации=%ВСЕБАЗЫ%\r\nМонопольно=1\r\nРежимСохранения=1\r\n"
    L"Файлы=*.dbf,*.cdx,*.md,*.usr\r\nПутьДоАрхива=C:\\Архивы\\%ИМЯ%_%ДАТА%.zip\r\n"
    L"ХранитьАрхивов=7\r\n"
    L"[Действие2]\r\nТипДействия=0\r\nРежим=1\r\nПуть1С=%ПУТЬ1С%\r\n"
    L"ПутьДоКонфигурации=%ВСЕБАЗЫ%\r\nМонопольно=1\r\nРежимОбъединения=1\r\n"
    L"ПутьДоНовойКонфигурации=C:\\Обновления\\Торговля 9.3\\1cv7.md\r\n"
    L"[Действие3]\r\nТипДействия=1\r\nОткудаКопировать=C:\\Обновления\\Внешние формы\\\r\n"
    L"КудаКопировать=%ВСЕБАЗЫ%\r\nФайлы=ExtForms\\*.ert\r\n"
    L"[Действие4]\r\nТипДействия=2\r\nПутьДоПриложения=%SYSTEM%\\cmd.exe\r\n"
    L"ПараметрыЗапуска=\" /c dir /b C:\\Архивы\\*.zip > C:\\Архивы\\список.txt\"\r\n"
    L"ОжидатьОкончания=1\r\n"
    L"[Действие5]\r\nТипДействия=3\r\nПутьДоОбновлений=C:\\Обновления\\Отчеты\\\r\n"
    L"ПутьДоКонфигурации=%ВСЕБАЗЫ|C:\\Базы\\Бухгалтерия\\1cv7.md%\r\n"
    L"[Действие6]\r\nТипДействия=0\r\nРежим=0\r\nПуть1С=%ПУТЬ1С%\r\n"
    L"ПутьДоКонфигурации=%БАЗА%\r\nМонопольно=1\r\n";

class GuideScreenshotsTest : public ActionRunTest {
 protected:
  void SetUp() override {
    ActionRunTest::SetUp();
    for (const wchar_t* folder : {kBases, kArchives, kUpdates})
      ASSERT_TRUE(MakeFreshFolder(folder)) << Narrow(folder);
  }
  void TearDown() override {
    ActionRunTest::TearDown();
    for (const wchar_t* folder : {kBases, kArchives, kUpdates}) RemoveFolder(folder);
  }

  // Takes the picture `name` of one window of ours: the window brought above the others and
  // painted anew, then its rectangle of the screen. Every picture must fit the guide's page.
  void Picture(HWND window, const std::wstring& name) {
    ASSERT_TRUE(IsShown(window)) << Narrow(name);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    Pause(400);
    RECT area = {};
    ASSERT_TRUE(GetWindowRect(window, &area));
    const std::optional<std::vector<std::uint8_t>> png = CaptureScreenArea(area);
    ASSERT_TRUE(png.has_value()) << Narrow(name);
    EXPECT_LE(png->size(), kMostPictureBytes) << Narrow(name);
    const std::wstring folder = PicturesFolder();
    if (folder.empty()) return;
    ASSERT_TRUE(WriteBytes(folder + name + L".png", std::string(png->begin(), png->end())))
        << Narrow(folder + name);
  }

  // A base folder C:\Базы\<name>\ of this configuration, registered under the same title.
  std::wstring AddBase(const std::wstring& name, const std::wstring& cfg,
                       const std::wstring& release) {
    const std::wstring folder = kBases + name + L"\\";
    fixtures::MdFile md;
    md.cfgName = cfg;
    md.release = release;
    fixtures::MakeBaseFolder(std::filesystem::path(folder), md);
    EXPECT_TRUE(Registry().RegisterBase(folder, name));
    return folder;
  }
  void AddTheBases() {
    Registry().UnregisterAllBases();
    AddBase(L"Бухгалтерия", L"Бухгалтерский учет", L"4.5");
    AddBase(L"Зарплата", L"Зарплата и кадры", L"2.3");
    AddBase(L"Торговля", L"Торговля и склад", L"9.2");
    AddBase(L"Торговля филиал", L"Торговля и склад", L"9.1");
  }

  // Fills the fields on show, in their order on the page; an entry of none leaves its field.
  static void Fill(HWND wizard, const std::vector<std::optional<std::wstring>>& texts) {
    const std::vector<HWND> fields = Shown(wizard, L"Edit");
    ASSERT_EQ(fields.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i]) {
        ASSERT_TRUE(SetText(fields[i], *texts[i]));
        // The field shown from its first character, as after typing and Home.
        SendMessageTimeoutW(fields[i], EM_SETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
        SendMessageTimeoutW(fields[i], EM_SCROLLCARET, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
      }
    }
    // The focus on the button that goes on, so that no caret stands over a field's text.
    for (HWND button : Shown(wizard, L"Button")) {
      const std::wstring caption = WithoutMnemonic(WindowText(button));
      if (caption != L"Далее >" && caption != L"Готово") continue;
      const DWORD thread = GetWindowThreadProcessId(button, nullptr);
      AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
      SetFocus(button);
      AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
      ASSERT_TRUE(WaitUntil([&] { return FocusedWindowOf(wizard) == button; }));
    }
  }
  // The button right of a field that opens the template picker: the last of its row.
  static HWND TemplateButton(HWND field) {
    const std::vector<HWND> buttons = RowButtons(field);
    return buttons.empty() ? nullptr : buttons.back();
  }
  // A new action: the wizard on its first page, named, this type chosen.
  HWND NewAction(const std::wstring& type, const std::wstring& name) {
    EXPECT_TRUE(PostCommand(main_, kCmdActionInsert));
    HWND wizard = WaitForWindow(kNewCaption);
    EXPECT_NE(wizard, nullptr);
    if (!wizard || !OnPage(wizard, L"Выберите тип действия")) return nullptr;
    EXPECT_TRUE(SetText(Shown(wizard, L"Edit").at(0), name));
    EXPECT_TRUE(Click(FindChild(wizard, L"Button", type)));
    return wizard;
  }
  void Cancel(HWND wizard) {
    ASSERT_TRUE(Press(wizard, L"Отмена"));
    ASSERT_TRUE(WaitForWindowGone(wizard));
  }

  // Shows the selection window's grid with every base read, the row of `title` current.
  static void ReadAllAndMakeCurrent(HWND window, const std::wstring& title) {
    const HWND grid = FindGridByHeading(window, L"Наименование");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PostCommand(window, TForm6::kCmdReadAll));
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<std::vector<std::wstring>> rows = GridCells(grid);
      // Read: each configuration has a row of its own above its bases.
      if (rows.size() < 8) return false;
      for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].at(0) == title) row = static_cast<int>(i);
      return row > 0;
    })) << Narrow(WindowText(grid));
    ASSERT_TRUE(SelectGridRow(grid, row));
    ASSERT_TRUE(WaitUntil([&] { return GridRow(grid) == row; }));
  }
};

TEST_F(GuideScreenshotsTest, MainWindowWithAnActionOfEveryKind) {
  ASSERT_NO_FATAL_FAILURE(StartOn(kEveryKindIni));
  const HWND list = FindChild(main_, L"ListBox");
  ASSERT_EQ(ListItems(list),
            (Names{L"Архив всех баз", L"Обновление торговли до 9.3", L"Внешние формы во все базы",
                   L"Список архивов", L"Регламентированные отчеты", L"Бухгалтерия (монопольно)"}));
  for (int ticked : {0, 2}) ASSERT_TRUE(ClickListCheckBox(list, ticked));
  ASSERT_TRUE(ClickListItem(list, 0));
  ASSERT_TRUE(WaitUntil([&] {
    return ListChecks(list) == std::vector<bool>{true, false, true, false, false, false} &&
           ListSelection(list) == 0;
  }));
  Picture(main_, L"main-window");
}

TEST_F(GuideScreenshotsTest, WizardPagesOfTheConfiguratorAction) {
  ASSERT_NO_FATAL_FAILURE(StartOn(kEveryKindIni));
  HWND wizard = NewAction(L"Запустить 1С: Предприятие", L"Архив всех баз");
  ASSERT_NE(wizard, nullptr);
  Picture(wizard, L"wizard-type");

  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Запустить 1С:Предприятие"));
  const HWND mode = FindChild(wizard, L"ComboBox");
  SendMessageTimeoutW(mode, CB_SETCURSEL, 1, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  PostMessageW(GetParent(mode), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mode), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(mode));
  // The Configurator has pages after this one.
  ASSERT_TRUE(WaitUntil([&] { return FindChild(wizard, L"Button", L"Далее >") != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(Fill(wizard, {std::nullopt, L"%ВСЕБАЗЫ%", L"Администратор", L"пароль"}));
  Picture(wizard, L"wizard-start");

  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Резервное копирование базы данных"));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Сохранить данные")));
  Picture(wizard, L"wizard-backup");

  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Сохранение данных"));
  ASSERT_NE(FindChild(wizard, L"Static", L"Хранить последних архивов:"), nullptr);
  ASSERT_NO_FATAL_FAILURE(Fill(wizard, {L"C:\\Архивы\\%ИМЯ%_%ДАТА%.zip", L"7"}));
  Picture(wizard, L"wizard-save");

  ASSERT_TRUE(Press(wizard, L"< Назад"));
  ASSERT_TRUE(OnPage(wizard, L"Резервное копирование базы данных"));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Выгрузить данные")));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Выгрузка данных"));
  ASSERT_NO_FATAL_FAILURE(
      Fill(wizard, {L"C:\\Архивы\\%ИМЯ%_%ДАТА%_%ВРЕМЯ%.zip", L"секрет", L"секрет", L"10"}));
  Picture(wizard, L"wizard-unload");

  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Загрузить измененную конфигурацию")));
  ASSERT_TRUE(WaitUntil([&] { return FindChild(wizard, L"Button", L"Далее >") != nullptr; }));
  Picture(wizard, L"wizard-configuration");

  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Загрузка измененной конфигурации"));
  ASSERT_NO_FATAL_FAILURE(Fill(wizard, {L"C:\\Обновления\\Торговля 9.3\\1cv7.md"}));
  Picture(wizard, L"wizard-load");

  ASSERT_TRUE(Press(wizard, L"< Назад"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Объединение конфигураций")));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Объединение конфигураций"));
  ASSERT_NO_FATAL_FAILURE(Fill(wizard, {L"C:\\Обновления\\Торговля 9.3\\1cv7.md"}));
  Picture(wizard, L"wizard-merge");
  Cancel(wizard);
}

TEST_F(GuideScreenshotsTest, WizardPagesOfTheOtherActionsAndTheTemplatePicker) {
  AddTheBases();  // the picker's example of its all-bases item
  ASSERT_NO_FATAL_FAILURE(StartOn(kEveryKindIni));
  HWND wizard = NewAction(L"Копировать файлы", L"Внешние формы во все базы");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Копирование файлов"));
  ASSERT_NO_FATAL_FAILURE(Fill(wizard, {L"C:\\Обновления\\Внешние формы\\", L"%ВСЕБАЗЫ%"}));
  Picture(wizard, L"wizard-copy");
  Cancel(wizard);

  wizard = NewAction(L"Запустить внешнее приложение", L"Список архивов");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Запуск внешнего приложения"));
  ASSERT_NO_FATAL_FAILURE(Fill(
      wizard, {L"%SYSTEM%\\cmd.exe", L" /c dir /b C:\\Архивы\\*.zip > C:\\Архивы\\список.txt"}));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Дождаться окончания выполнения приложения")));
  Picture(wizard, L"wizard-program");
  Cancel(wizard);

  wizard = NewAction(L"Обновление регламентных отчетов отчетов", L"Регламентированные отчеты");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление отчетов"));
  ASSERT_NO_FATAL_FAILURE(
      Fill(wizard, {L"C:\\Обновления\\Отчеты\\", L"%ВСЕБАЗЫ|C:\\Базы\\Бухгалтерия\\1cv7.md%"}));
  Picture(wizard, L"wizard-reports");

  // The picker of the base field's template button, its last item chosen.
  const HWND bases = Shown(wizard, L"Edit").at(1);
  ASSERT_TRUE(Click(TemplateButton(bases)));
  const HWND picker = WaitForWindow(L"Шаблоны");
  ASSERT_NE(picker, nullptr);
  const HWND items = FindChild(picker, L"ListBox");
  ASSERT_EQ(ListItemText(items, 15), L"Все зарегистрированные базы");
  ASSERT_TRUE(ClickListItem(items, 15));
  ASSERT_TRUE(WaitUntil([&] { return ListSelection(items) == 15; }));
  Picture(picker, L"template-picker");
  ASSERT_TRUE(PressButton(picker, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(picker));
  Cancel(wizard);
}

// The selection window in its three modes: the list of the main window's "Список установленных
// конфигураций", one base of %БАЗА%, several of %БАЗЫ|...% with the configuration they must have;
// and the execution window of a run whose base was not chosen.
TEST_F(GuideScreenshotsTest, SelectionWindowInItsModes) {
  AddTheBases();
  const std::wstring update = std::wstring(kUpdates) + L"Торговля 9.3\\";
  fixtures::MdFile md;
  md.cfgName = L"Торговля и склад";
  md.release = L"9.3";
  fixtures::MakeBaseFolder(std::filesystem::path(update), md);
  ASSERT_NO_FATAL_FAILURE(StartOn(
      L"[ДЕЙСТВИЯ]\r\nДействие1=Бухгалтерия (монопольно)\r\nДействие2=Формы в базы торговли\r\n"
      L"[Действие1]\r\nТипДействия=0\r\nРежим=0\r\nПуть1С=%ПУТЬ1С%\r\n"
      L"ПутьДоКонфигурации=%БАЗА%\r\nМонопольно=1\r\n"
      L"[Действие2]\r\nТипДействия=1\r\nОткудаКопировать=C:\\Обновления\\\r\n"
      L"КудаКопировать=%БАЗЫ|" +
      update + L"1cv7.md%\r\nФайлы=*.ert\r\n"));
  InstallStandin();
  const HWND list = FindChild(main_, L"ListBox");

  ASSERT_TRUE(PostCommand(main_, kCmdRun1C));
  HWND window = WaitForWindow(kBrowseTitle);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsShown(FindChild(window, L"Button", L"Закрыть")));
  ASSERT_NO_FATAL_FAILURE(ReadAllAndMakeCurrent(window, L"Торговля"));
  Picture(window, L"select-browse");
  ASSERT_TRUE(PressButton(window, L"Закрыть"));
  ASSERT_TRUE(WaitForWindowGone(window));

  ASSERT_TRUE(ClickListItem(list, 0));
  ASSERT_TRUE(PostCommand(main_, kCmdActionRun));
  ASSERT_NO_FATAL_FAILURE(FindRunWindow());
  window = WaitForWindow(L"Выбор базы");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsShown(FindChild(window, L"Button", L"Выбрать")));
  ASSERT_NO_FATAL_FAILURE(ReadAllAndMakeCurrent(window, L"Бухгалтерия"));
  Picture(window, L"select-one");
  ASSERT_TRUE(PressButton(window, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(window));
  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());
  EXPECT_TRUE(HasRow({2, L"Не выбрана база", 28})) << Describe(Log());
  EXPECT_EQ(Log().back(), kRunAbortedByErrors) << Describe(Log());
  Picture(form8_, L"run-failed");
  CloseRun();

  ASSERT_TRUE(ClickListItem(list, 1));
  ASSERT_TRUE(PostCommand(main_, kCmdActionRun));
  ASSERT_NO_FATAL_FAILURE(FindRunWindow());
  window = WaitForWindow(L"Куда копировать");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsShown(FindChild(window, L"Static", L"Торговля и склад (9.3)")));
  ASSERT_NO_FATAL_FAILURE(ReadAllAndMakeCurrent(window, L"Торговля"));
  ASSERT_TRUE(PostCommand(window, TForm6::kCmdMarkAll));
  Pause(200);
  Picture(window, L"select-several");
  ASSERT_TRUE(PressButton(window, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(window));
  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());
  CloseRun();
}

// A backup of two bases against the stand-in: the execution window while the first base is being
// saved, and at the end, with the archive checks and an old archive deleted by retention.
TEST_F(GuideScreenshotsTest, ExecutionWindowDuringAndAfterABackup) {
  Registry().UnregisterAllBases();
  // Data files of some size, so that the archives are not empty.
  for (const wchar_t* name : {L"Бухгалтерия", L"Склад"}) {
    const std::wstring folder = AddBase(name, L"Торговля и склад", L"9.2");
    for (const wchar_t* file : {L"SC12.DBF", L"SC84.DBF", L"1SJOURN.DBF"}) {
      std::string data;
      for (int row = 0; data.size() < 200000; ++row)
        data += "Запись " + std::to_string(row * 7919 % 100003) + " " + Narrow(file) + "\r\n";
      ASSERT_TRUE(WriteBytes(folder + file, data));
    }
  }
  ASSERT_TRUE(MakeFolders(kArchives));
  // Two older archives of the second base; the action keeps the last two.
  const std::wstring oldest = std::wstring(kArchives) + L"Склад_20240101.zip";
  const std::wstring older = std::wstring(kArchives) + L"Склад_20240102.zip";
  for (const auto& [path, day] : {std::pair{oldest, 1}, std::pair{older, 2}}) {
    ASSERT_TRUE(WriteBytes(path, "PK\x05\x06" + std::string(18, '\0')));
    SYSTEMTIME time = {2024, 1, 0, static_cast<WORD>(day), 12, 0, 0, 0};
    FILETIME stamp = {};
    ASSERT_TRUE(SystemTimeToFileTime(&time, &stamp));
    HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
  }
  InstallStandin();
  SetStandinFaults(L"delay.save=3000");
  ASSERT_NO_FATAL_FAILURE(
      StartOn(L"[ДЕЙСТВИЯ]\r\nДействие1=Архив бухгалтерии и склада\r\n"
              L"[Действие1]\r\nТипДействия=0\r\nРежим=1\r\nПуть1С=%ПУТЬ1С%\r\n"
              L"ПутьДоКонфигурации=C:\\Базы\\Бухгалтерия\\,C:\\Базы\\Склад\\\r\nМонопольно=1\r\n"
              L"РежимСохранения=1\r\nФайлы=*.dbf,*.md\r\n"
              L"ПутьДоАрхива=C:\\Архивы\\%ИМЯ%_%ДАТА%.zip\r\nХранитьАрхивов=2\r\n"));
  ASSERT_NO_FATAL_FAILURE(PostRunAll());

  ASSERT_TRUE(WaitForLine(L"Сохранения данных")) << Describe(Log());
  ASSERT_TRUE(WaitUntil([&] { return HasWindow(L"Сохранение..."); }, 60000));
  EXPECT_FALSE(RunOver());
  Picture(form8_, L"run-during");

  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());
  const std::vector<LogRow> log = Log();
  EXPECT_EQ(log.back(), kRunFinished) << Describe(log);
  int checked = 0;
  for (const LogRow& row : log) {
    EXPECT_NE(row.image, 28) << "a failure: " << Narrow(row.text);
    if (row.text.starts_with(L"Архив в порядке (файлов: ")) ++checked;
  }
  EXPECT_EQ(checked, 2) << Describe(log);
  EXPECT_TRUE(HasLine(L"Удален старый архив: " + oldest)) << Describe(log);
  EXPECT_FALSE(FileExists(oldest));
  EXPECT_TRUE(FileExists(older));
  Picture(form8_, L"run-finished");
  CloseRun();
}

// The report selection of a report update: every report of the update's list ticked. "Отмена"
// chooses none, and the run ends on that failure.
TEST_F(GuideScreenshotsTest, ReportSelectionWindow) {
  AddTheBases();
  const std::wstring update = std::wstring(kUpdates) + L"Отчеты\\";
  ASSERT_TRUE(MakeFolders(update));
  ASSERT_TRUE(WriteBytes(update + L"ver.id", "2404003\r\n"));
  ASSERT_TRUE(WriteCp1251File(update + L"loadlst.txt",
                              L"// Регламентированные отчеты за 4 квартал 2024 года\r\n"
                              L"balans.exe;Бухгалтерский баланс (форма 1)\r\n"
                              L"nds.exe;Налоговая декларация по НДС\r\n"
                              L"service.exe;Служебная программа\r\n"));
  ASSERT_NO_FATAL_FAILURE(StartOn(kEveryKindIni));
  const HWND list = FindChild(main_, L"ListBox");
  ASSERT_TRUE(ClickListItem(list, 4));
  ASSERT_TRUE(WaitUntil([&] { return ListSelection(list) == 4; }));
  ASSERT_TRUE(PostCommand(main_, kCmdActionRun));
  ASSERT_NO_FATAL_FAILURE(FindRunWindow());
  const HWND dialog = WaitForWindow(L"Выберите отчеты для обновления");
  ASSERT_NE(dialog, nullptr) << Describe(Log());
  const HWND reports = FindChild(dialog, L"ListBox");
  // The last program of the list is the update's service program, no report.
  EXPECT_EQ(ListItems(reports),
            (Names{L"Бухгалтерский баланс (форма 1)", L"Налоговая декларация по НДС"}));
  EXPECT_EQ(ListChecks(reports), (std::vector<bool>{true, true}));
  Picture(dialog, L"report-selection");
  ASSERT_TRUE(PressButton(dialog, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(dialog));
  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());
  EXPECT_TRUE(HasRow({2, L"Не выбраны отчеты для обновления!", 28})) << Describe(Log());
  CloseRun();
}

}  // namespace
}  // namespace vedaris::e2e
