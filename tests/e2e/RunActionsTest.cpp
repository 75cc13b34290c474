// Running actions in the real program: the execution window's log while actions start
// 1C:Enterprise (the stand-in) in its three modes, start an application and wait for it, and copy
// files; pausing and aborting a run; a fatal failure that stops the job list.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/ActionRunTest.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

class RunActionsTest : public ActionRunTest {
 protected:
  // Starts the program on these actions and runs them all ("Выполнить все"). The execution window
  // and its log are found; the main window is kept for after the run.
  void RunAll(const std::vector<Action>& actions) {
    ASSERT_NO_FATAL_FAILURE(StartOn(ActionsIni(actions)));
    PostRunAll();
  }
};

// Five actions; the second starts the stand-in and waits for it. A pause shows the counter of the
// action in progress; No goes on waiting, Yes stops the wait and the run, and the later actions
// (the third would write lines of its own) never run.
TEST_F(RunActionsTest, PauseAnsweredNoThenYesStopsTheWaitForAnApplication) {
  Registry().UnregisterAllBases();
  const std::wstring base = AddBaseFolder(L"Учёт", L"Учёт");
  const std::wstring standIn = InstallStandin();
  const std::wstring nothing = L"ТипДействия=7";
  RunAll(
      {{L"Ничего", {nothing}},
       {L"Программа",
        {L"ТипДействия=2", L"ПутьДоПриложения=" + standIn,
         L"ПараметрыЗапуска=\" enterprise /d\"" + base + L"\"\"", L"ОжидатьОкончания=1"}},
       {L"Нет программы", {L"ТипДействия=2", L"ПутьДоПриложения=" + InProgramFolder(L"нет.exe")}},
       {L"Ничего 2", {nothing}},
       {L"Ничего 3", {nothing}}});
  ASSERT_TRUE(WaitForLine(L"Ожидание завершения")) << Describe(Log());
  ASSERT_NE(WaitForWindow(L"1С:Предприятие - Учёт"), nullptr);

  HWND box = AskToAbort();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(WaitForTitle(form8_, L"Выполнение действий... 2/5 [ПАУЗА]")) << Narrow(Caption());
  Shot(L"paused");
  Answer(box, IDNO);
  EXPECT_TRUE(WaitForTitle(form8_, kRunCaption)) << Narrow(Caption());
  EXPECT_EQ(ButtonCaption(), L"Отмена");

  box = AskToAbort();
  ASSERT_NE(box, nullptr);
  Answer(box, IDYES);
  EXPECT_TRUE(WaitForTitle(form8_, L"Выполнение действий... 3/5 [ПРЕРВАНО]")) << Narrow(Caption());
  EXPECT_EQ(Log(),
            (std::vector<LogRow>{
                {0, L"Запуск приложения", -1}, {1, L"Ожидание завершения", 24}, kRunAbortedByUser}))
      << Describe(Log());
  // The program goes on: only the wait for it stopped.
  EXPECT_TRUE(HasWindow(L"1С:Предприятие - Учёт"));
  EXPECT_EQ(JournalEvents(L"start").size(), 1u);
  Shot(L"aborted");
  CloseRun();
}

// The wait for an application ends with the program, and the run goes on to its end.
TEST_F(RunActionsTest, WaitForAnApplicationEndsWhenTheProgramEnds) {
  Registry().UnregisterAllBases();
  const std::wstring base = AddBaseFolder(L"Учёт", L"Учёт");
  const std::wstring standIn = InstallStandin();
  RunAll({{L"Программа",
           {L"ТипДействия=2", L"ПутьДоПриложения=" + standIn,
            L"ПараметрыЗапуска=\" enterprise /d\"" + base + L"\"\"", L"ОжидатьОкончания=1"}}});
  ASSERT_TRUE(WaitForLine(L"Ожидание завершения")) << Describe(Log());
  const HWND program = WaitForWindow(L"1С:Предприятие - Учёт");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(WindowText(form8_), kRunCaption);
  ASSERT_TRUE(RequestClose(program));
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(Log(),
            (std::vector<LogRow>{
                {0, L"Запуск приложения", -1}, {1, L"Ожидание завершения", 24}, kRunFinished}))
      << Describe(Log());
  EXPECT_EQ(Caption(), L"Выполнение действий... [ЗАВЕРШЕНО]");
  CloseRun();
}

// The first action cancels its base choice: a fatal failure, and the second action never runs.
TEST_F(RunActionsTest, FatalFailureInTheFirstOfTwoActionsLeavesTheSecondUnrun) {
  InstallStandin();
  RunAll({{L"Запуск", {L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=%БАЗЫ%"}},
          {L"Программа", {L"ТипДействия=2", L"ПутьДоПриложения=" + InProgramFolder(L"нет.exe")}}});
  const HWND choice = WaitForWindow(L"Выбор базы");
  ASSERT_NE(choice, nullptr);
  ASSERT_TRUE(PressButton(choice, L"Отмена"));
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(Log(), (std::vector<LogRow>{{0, L"Поиск пути до 1С:Предприятие", 16},
                                        {0, L"Запуск 1С:Предприятие", 16},
                                        {1, L"Выбор баз данных...", 24},
                                        {2, L"Не выбрана база", 28},
                                        kRunAbortedByErrors}))
      << Describe(Log());
  // The number went up after the first action: 2 of 2 shows no counter.
  EXPECT_EQ(Caption(), L"Выполнение действий... [ПРЕРВАНО]");
  EXPECT_TRUE(JournalEvents(L"start").empty());
  CloseRun();
}

// User mode on two bases with a user and a password, then the monitor on one base without a user:
// every base is started with its own command line, and the password is on that line only.
TEST_F(RunActionsTest, UserModeAndMonitorStartEveryBaseWithTheExactCommandLine) {
  Registry().UnregisterAllBases();
  const std::wstring trade = AddBaseFolder(L"Торговля", L"Торговля");
  const std::wstring salary = AddBaseFolder(L"Зарплата 2", L"Зарплата");
  const std::wstring standIn = InstallStandin();
  RunAll({{L"Пользователи",
           {L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=" + trade + L",\"" + salary + L"\"",
            L"Пользователь=Иванов", L"Пароль=" + ProtectedMarker()}},
          {L"Монитор", {L"ТипДействия=0", L"Режим=2", L"ПутьДоКонфигурации=" + trade}}});
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(Log(), (std::vector<LogRow>{{0, L"Поиск пути до 1С:Предприятие", 16},
                                        {0, L"Запуск 1С:Предприятие", 16},
                                        {1, L"Выбор баз данных...", 24},
                                        {1, L"Запуск (Торговля)", 24},
                                        {1, L"Запуск (Зарплата)", 24},
                                        {0, L"Поиск пути до 1С:Предприятие", 16},
                                        {0, L"Запуск монитора пользователей", 18},
                                        {1, L"Выбор баз данных...", 24},
                                        {1, L"Запуск (Торговля)", 24},
                                        kRunFinished}))
      << Describe(Log());
  EXPECT_EQ(Caption(), L"Выполнение действий... [ЗАВЕРШЕНО]");

  // The three programs run on their own; each journals its start.
  ASSERT_TRUE(WaitUntil([&] { return JournalEvents(L"start").size() == 3; }));
  std::vector<std::pair<std::wstring, std::wstring>> starts;
  for (const onec::JournalLine& line : JournalEvents(L"start"))
    starts.emplace_back(line.Field(L"cmdline"), line.Field(L"base"));
  std::sort(starts.begin(), starts.end());
  const std::wstring exe = L"\"" + standIn + L"\"";
  std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {exe + L" enterprise /d\"" + trade + L"\" /nИванов /p***", trade},
      {exe + L" enterprise /d\"" + salary + L"\" /nИванов /p***", salary},
      {exe + L" monitor /d\"" + trade + L"\"", trade},
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starts, expected);
  for (const onec::JournalLine& line : JournalEvents(L"start")) {
    if (line.Field(L"mode") == L"ENTERPRISE") {
      EXPECT_EQ(line.Field(L"user"), L"Иванов");
      EXPECT_EQ(line.Field(L"password"), L"set");
    }
  }
  for (const wchar_t* title : {L"1С:Предприятие - Торговля", L"1С:Предприятие - Зарплата",
                               L"Монитор пользователей - Торговля"})
    EXPECT_NE(WaitForWindow(title), nullptr) << Narrow(title);
  // Neither the log nor any window, file or journal line but the command lines holds it.
  ExpectNoSecretLeft(kMarkerPassword);
  Shot();
  CloseRun();
}

// A Configurator run over two bases, the first without 1cv7.md: its failure line, then the other
// base's Configurator saves its data into an archive named after the base and is closed.
TEST_F(RunActionsTest, ConfiguratorRunSkipsABaseWithoutMdAndOpensAndClosesTheOther) {
  Registry().UnregisterAllBases();
  const std::wstring empty = AddBaseFolder(L"Пустая", L"Пустая", std::nullopt);
  const std::wstring store = AddBaseFolder(L"Склад", L"Склад");
  ASSERT_TRUE(WriteBytes(store + L"SC1.DBF", "table"));
  const std::wstring archives = MakeArchiveFolder();
  InstallStandin();
  RunAll({{L"Сохранение",
           {L"ТипДействия=0", L"Режим=1", L"ПутьДоКонфигурации=" + empty + L"," + store,
            L"Пользователь=Admin", L"Пароль=" + ProtectedMarker(), L"РежимСохранения=1",
            L"Файлы=*.dbf", L"ПутьДоАрхива=" + archives + L"%ИМЯ%.zip"}}});
  ASSERT_TRUE(WaitForRunEnd(60000)) << Describe(Log());
  std::vector<LogRow> expected = ConfiguratorRunStart(true);
  Append(expected, {{1, L"Файл " + empty + L"1cv7.md не найден", 28}});
  Append(expected, ConfiguratorOpened(L"Склад"));
  Append(expected, {Step(L"Сохранение данных (Склад)"), SubStep(L"Установка имени архива"),
                    SubStep(L"Установка списка файлов"), SubStep(L"Сохранения данных")});
  Append(expected, ArchiveChecked(1));
  Append(expected, {SubStep(L"Завершение работы"), kRunFinished});
  EXPECT_EQ(Log(), expected) << Describe(Log());
  EXPECT_EQ(FileNamesIn(archives), (std::vector<std::wstring>{L"Склад.zip"}));

  const std::vector<onec::JournalLine> starts = JournalEvents(L"start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Field(L"mode"), L"CONFIG");
  EXPECT_EQ(starts[0].Field(L"base"), store);
  EXPECT_EQ(starts[0].Field(L"password"), L"set");
  // Closed by the run: the process journalled its close and its end before the run went on.
  EXPECT_EQ(JournalEvents(L"close").size(), 1u);
  EXPECT_EQ(JournalEvents(L"exit").size(), 1u);
  EXPECT_FALSE(HasWindow(L"Конфигуратор - Склад"));
  ExpectNoSecretLeft(kMarkerPassword);
  CloseRun();
}

// A settings file copied from another computer, whose passwords do not open here: the action that
// would hand one to 1C:Enterprise fails before anything starts, and says which password to enter
// again; the run stops there. The user's password in user mode, the archive password of an
// unload in the Configurator.
TEST_F(RunActionsTest, APasswordThatDoesNotOpenHereFailsTheActionBeforeOneCStarts) {
  struct Case {
    const wchar_t* label;
    std::vector<std::wstring> lines;  // with the base's folder after ПутьДоКонфигурации=
    std::wstring heading;
    int image;
    std::wstring failure;
  };
  const Case cases[] = {
      {L"user_mode",
       {L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=", L"Пользователь=Иванов",
        L"Пароль=" + ForeignProtectedMarker()},
       L"Запуск 1С:Предприятие",
       16,
       L"Пароль действия сохранен другим пользователем Windows или на другом компьютере: введите "
       L"его заново"},
      {L"unload",
       {L"ТипДействия=0", L"Режим=1", L"ПутьДоКонфигурации=", L"Пользователь=", L"Пароль=",
        L"РежимСохранения=2", L"ПутьДоАрхива=C:\\%ИМЯ%.zip",
        L"ПарольНаАрхив=" + ForeignProtectedMarker()},
       L"Запуск конфигуратора",
       17,
       L"Пароль архива выгрузки сохранен другим пользователем Windows или на другом компьютере: "
       L"введите его заново"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.label));
    BeginCase(c.label);
    Registry().UnregisterAllBases();
    const std::wstring base = AddBaseFolder(L"Склад", L"Склад");
    InstallStandin();
    std::vector<std::wstring> lines = c.lines;
    lines[2] += base;
    RunAll({{L"Чужие пароли", lines},
            {L"Монитор", {L"ТипДействия=0", L"Режим=2", L"ПутьДоКонфигурации=" + base}}});
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Log(), (std::vector<LogRow>{{0, L"Поиск пути до 1С:Предприятие", 16},
                                          {0, c.heading, c.image},
                                          {1, c.failure, 28},
                                          kRunAbortedByErrors}))
        << Describe(Log());
    EXPECT_EQ(Caption(), L"Выполнение действий... [ПРЕРВАНО]");
    Shot();
    CloseRun();
    // Neither this action nor the next started 1C:Enterprise.
    EXPECT_TRUE(JournalEvents(L"start").empty());
  }
}

// A registered 1C:Enterprise program that cannot be started: the wait for the Configurator's
// window fails at once, and no Configurator of another base is tried.
TEST_F(RunActionsTest, ConfiguratorThatDoesNotStartFailsTheWaitAtOnce) {
  Registry().UnregisterAllBases();
  const std::wstring store = AddBaseFolder(L"Склад", L"Склад");
  const std::wstring other = AddBaseFolder(L"Филиал", L"Филиал");
  ASSERT_TRUE(Registry().UnregisterPrograms());
  ASSERT_TRUE(Registry().RegisterProgram(InProgramFolder(L"1C\\BIN\\1cv7.exe")));  // no such file
  RunAll({{L"Конфигуратор",
           {L"ТипДействия=0", L"Режим=1", L"ПутьДоКонфигурации=" + store + L"," + other}}});
  ASSERT_TRUE(WaitForRunEnd());
  std::vector<LogRow> expected = ConfiguratorRunStart(false);
  Append(expected, ConfiguratorOpened(L"Склад"));
  Append(expected, {Failure(L"Конфигуратор не найден"), kRunAbortedByErrors});
  EXPECT_EQ(Log(), expected) << Describe(Log());
  CloseRun();
}

// Two copy actions: masks with a sub-folder, a mask that matches nothing and a read-only target
// file; then a source folder that does not exist. Failures of files do not stop the run.
TEST_F(RunActionsTest, CopyingByMasksReportsWhatCouldNotBeCopiedAndGoesOn) {
  const std::wstring source = InProgramFolder(L"Источник\\");
  const std::wstring target = InProgramFolder(L"Копия\\");
  const std::wstring missing = InProgramFolder(L"Нет\\");
  ASSERT_TRUE(MakeFolders(source + L"ExtForms\\"));
  ASSERT_TRUE(MakeFolders(target));
  for (const wchar_t* name : {L"a.dbf", L"b.dbf", L"c.txt", L"ExtForms\\f.ert", L"ExtForms\\g.txt"})
    ASSERT_TRUE(WriteBytes(source + name, "new"));
  ASSERT_TRUE(WriteBytes(target + L"b.dbf", "old"));
  ASSERT_TRUE(SetFileAttributesW((target + L"b.dbf").c_str(), FILE_ATTRIBUTE_READONLY));

  RunAll({{L"Копия",
           {L"ТипДействия=1", L"ОткудаКопировать=" + source, L"КудаКопировать=" + target,
            L"Файлы=*.dbf,ExtForms\\*.ert,*.none"}},
          {L"Нет источника",
           {L"ТипДействия=1", L"ОткудаКопировать=" + missing,
            L"КудаКопировать=" + InProgramFolder(L"Копия2\\"), L"Файлы=*.dbf"}}});
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(Log(), (std::vector<LogRow>{{0, L"Копирование файлов", -1},
                                        {1, L"Копирование в " + target, 24},
                                        {2, L"Ошибка копирования", 28},
                                        {2, L"Файл не найден: " + source, 28},
                                        {0, L"Копирование файлов", -1},
                                        {1, L"Копирование в " + InProgramFolder(L"Копия2\\"), 24},
                                        {2, L"Не найден каталог: " + missing, 28},
                                        kRunFinished}))
      << Describe(Log());
  EXPECT_EQ(FileNamesIn(target), (std::vector<std::wstring>{L"a.dbf", L"b.dbf"}));
  EXPECT_EQ(FileNamesIn(target + L"ExtForms\\"), (std::vector<std::wstring>{L"f.ert"}));
  EXPECT_EQ(ReadBytes(target + L"b.dbf"), std::optional<std::string>("old"));
  SetFileAttributesW((target + L"b.dbf").c_str(), FILE_ATTRIBUTE_NORMAL);
  CloseRun();
}

// An abort while files are copied: the copy stops at the file in hand while the question is on
// screen, and no file follows the answer.
TEST_F(RunActionsTest, AbortDuringCopyingStopsAfterTheFileInHand) {
  constexpr int kFiles = 600;
  const std::wstring source = InProgramFolder(L"Много\\");
  const std::wstring target = InProgramFolder(L"Цель\\");
  ASSERT_TRUE(MakeFolders(source));
  const std::string bytes(32 * 1024, 'x');
  for (int i = 0; i < kFiles; ++i)
    ASSERT_TRUE(WriteBytes(source + L"f" + std::to_wstring(1000 + i) + L".dat", bytes));

  RunAll({{L"Копия",
           {L"ТипДействия=1", L"ОткудаКопировать=" + source, L"КудаКопировать=" + target,
            L"Файлы=*.dat"}}});
  ASSERT_TRUE(WaitUntil([&] { return !FileNamesIn(target).empty(); }));
  const HWND box = AskToAbort();
  ASSERT_NE(box, nullptr) << "the copy ended before the question";
  const std::size_t copiedWhilePaused = FileNamesIn(target).size();
  EXPECT_LT(copiedWhilePaused, static_cast<std::size_t>(kFiles));
  Pause(300);  // the run stands still while the question is on screen
  EXPECT_EQ(FileNamesIn(target).size(), copiedWhilePaused);
  Answer(box, IDYES);
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(FileNamesIn(target).size(), copiedWhilePaused);
  const std::vector<LogRow> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), kRunAbortedByUser) << Describe(log);
  EXPECT_EQ(Caption(), L"Выполнение действий... [ПРЕРВАНО]");
  CloseRun();
}

}  // namespace
}  // namespace vedaris::e2e
