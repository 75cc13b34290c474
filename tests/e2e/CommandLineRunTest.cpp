// Runs without a person, as the task scheduler starts them: vedaris.exe with /run, /runall,
// /settings and /log, started by the driver with CreateProcess, its exit code read as its parent
// reads it (GetExitCodeProcess). The main window never shows, the execution window closes
// itself, nothing waits for a person, and every run leaves its log file: a backup of two bases
// by name, runs that run nothing (exit 4), a dialog template, a Configurator that fails during
// the save and is closed or ended, a second run while one runs (exit 5) and a person's abort
// (exit 3), /runall, and %ВСЕБАЗЫ% with a configuration filter loading a new configuration. An
// attended run writes its log too and offers it in Notepad.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/win/MainCommands.h"
#include "bases/CfgReader.h"
#include "core/Text.h"
#include "core/Utf8.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "execution/Unattended.h"
#include "platform/win/FileStream.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::e2e {
namespace {

// Long enough for a few Configurator runs of the stand-in under Wine.
constexpr DWORD kRunDeadlineMs = 120000;
constexpr const wchar_t* kTimeoutHook = L"VEDARIS_TEST_CONFIGURATOR_TIMEOUT";

// A name the log files of a folder have: 20240305-020000.log, or with -2, -3...
bool IsRunLogName(const std::wstring& name) {
  if (name.size() < 19 || !name.ends_with(L".log") || name[8] != L'-') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && (name[i] < L'0' || name[i] > L'9')) return false;
  return name.size() == 19 || name[15] == L'-';
}

// What a run by command line did, as the driver saw it.
struct RunSeen {
  std::optional<DWORD> exitCode;  // none: it did not end by itself in time
  bool mainWindow = false;        // the main window showed at some moment
  bool anyWindow = false;         // any visible window with a title showed
};

class CommandLineRunTest : public ActionRunTest {
 protected:
  // The bases of a backup: a configuration and a data table.
  std::wstring AddBase(const std::wstring& title, const std::wstring& cfgName = L"Торговля",
                       const std::wstring& release = L"4.12") {
    fixtures::MdFile md;
    md.cfgName = cfgName;
    md.release = release;
    const std::wstring folder = AddBaseFolder(title, title, md);
    EXPECT_TRUE(WriteBytes(folder + L"SC1.DBF", "table of " + Narrow(title)));
    return folder;
  }

  // Starts vedaris.exe with `arguments` and watches it until it ends by itself or `deadlineMs`
  // passes; `during` runs on every look while it runs (a test acts there).
  RunSeen RunProgram(const std::wstring& arguments, DWORD deadlineMs = kRunDeadlineMs,
                     const std::function<void()>& during = {}) {
    StartProgram(arguments);
    RunSeen seen;
    const DWORD programId = Program().Id();
    WaitUntil(
        [&] {
          for (HWND window : FindTopWindows({L"", TitleMatch::kContains, L"", InJob()})) {
            if (!IsShown(window) || WindowText(window).empty()) continue;
            seen.anyWindow = true;
            if (WindowProcessId(window) == programId &&
                WindowText(window).starts_with(L"Ведарис v"))
              seen.mainWindow = true;
          }
          if (during) during();
          return !Program().IsRunning();
        },
        deadlineMs);
    seen.exitCode = Program().ExitCode();
    return seen;
  }

  // The log files of a folder, by name, as text (their byte-order mark checked and dropped).
  std::vector<std::pair<std::wstring, std::wstring>> LogFiles(const std::wstring& folder) const {
    std::vector<std::pair<std::wstring, std::wstring>> files;
    for (const std::wstring& name : FileNamesIn(folder)) {
      const std::optional<std::string> bytes = ReadBytes(folder + name);
      if (!bytes) continue;
      EXPECT_TRUE(bytes->starts_with("\xEF\xBB\xBF")) << Narrow(name) << ": no byte-order mark";
      files.emplace_back(name, DecodeUtf8(bytes->substr(std::min<std::size_t>(3, bytes->size()))));
    }
    return files;
  }
  // The one log file of the run in the folder "logs" of the program folder.
  std::wstring TheRunLog() const {
    const auto files = LogFiles(InProgramFolder(L"logs\\"));
    EXPECT_EQ(files.size(), 1u) << "log files: " << files.size();
    if (files.empty()) return L"<no log>";
    EXPECT_TRUE(IsRunLogName(files[0].first)) << Narrow(files[0].first);
    return files[0].second;
  }

  bool ConfiguratorLeft() {
    for (DWORD id : TestJob().ProcessIds())
      if (IsOnecProcess(id)) return true;
    return false;
  }

  std::wstring Quoted(const std::wstring& text) const { return L" \"" + text + L"\""; }
};

bool Holds(const std::wstring& log, const std::wstring& text) {
  return log.find(text) != std::wstring::npos;
}

// The nightly backup: /settings names another file than default.ini, /run names the action in
// other letter case; the other action of the file does not run. Both bases are saved, the
// program never shows its main window, its execution window closes itself, and the log beside the
// settings file tells the run from its header to its exit code, without the password.
TEST_F(CommandLineRunTest, BackupOfTwoBasesByNameExitsZeroWithBothArchivesAndALog) {
  Registry().UnregisterAllBases();
  AddBase(L"Альфа");
  AddBase(L"Бета");
  const std::wstring archives = MakeArchiveFolder();
  InstallStandin();
  WriteProgramFile(
      L"ночь.ini",
      ActionsIni({{L"Приложение", {L"ТипДействия=2", L"ПутьДоПриложения=C:\\нет.exe"}},
                  {L"Ночной архив",
                   {L"ТипДействия=0", L"Режим=1", L"ПутьДоКонфигурации=%ВСЕБАЗЫ%",
                    L"Пользователь=Админ", L"Пароль=" + ProtectedMarker(), L"РежимСохранения=1",
                    L"Файлы=*.dbf", L"ПутьДоАрхива=" + archives + L"%ИМЯ%_%ДАТА%.zip"}}}));
  const std::wstring day = Today();

  bool shotTaken = false;
  const RunSeen seen =
      RunProgram(L" /settings" + Quoted(InProgramFolder(L"ночь.ini")) + L" /RUN \"ночной АРХИВ\"",
                 kRunDeadlineMs, [&] {
                   if (shotTaken || !HasWindow(std::wstring(kRunCaption))) return;
                   shotTaken = true;
                   Shot(L"running");
                 });

  ASSERT_EQ(seen.exitCode, std::optional<DWORD>(0)) << Narrow(TheRunLog());
  EXPECT_FALSE(seen.mainWindow);
  EXPECT_TRUE(FileExists(archives + L"Альфа_" + day + L".zip"));
  EXPECT_TRUE(FileExists(archives + L"Бета_" + day + L".zip"));
  EXPECT_FALSE(ConfiguratorLeft());
  const std::wstring log = TheRunLog();
  for (const std::wstring& text : std::vector<std::wstring>{
           L"Ведарис 1.15.1, журнал выполнения\r\n",
           L"Файл настроек: " + InProgramFolder(L"ночь.ini") + L"\r\n",
           std::wstring(L"Действия: \"ночной АРХИВ\"\r\n"),
           std::wstring(L"Запуск: из командной строки, без участия человека\r\n"),
           std::wstring(L" Запуск конфигуратора\r\n"), std::wstring(L"   Запуск (Альфа)\r\n"),
           std::wstring(L"   Запуск (Бета)\r\n"), std::wstring(L" Выполнение завершено\r\n"),
           std::wstring(L"Итог: Выполнение завершено\r\n"), std::wstring(L"Код завершения: 0\r\n")})
    EXPECT_TRUE(Holds(log, text)) << Narrow(text) << " not in:\n" << Narrow(log);
  EXPECT_FALSE(Holds(log, L"ERROR:")) << Narrow(log);
  EXPECT_FALSE(Holds(log, L"Запуск приложения")) << "the other action ran";
  EXPECT_EQ(JournalEvents(L"start").size(), 2u);
  ExpectNoSecretLeft(kMarkerPassword, {{L"журнал выполнения", log}});
}

// Nothing runs: the exit code is 4 at once, no window shows, and the reason is in the log, which
// goes beside the settings file, or where /log says.
TEST_F(CommandLineRunTest, NothingRunsExitsFourWithTheReasonInTheLog) {
  struct Case {
    const char* label;
    std::wstring arguments;  // "<>" stands for the program folder
    std::wstring logFolder;  // of the program folder
    std::wstring reason;
  };
  const std::vector<Case> cases = {
      {"unknown-name", L" /run \"Нет такого\" /run Копия", L"logs\\",
       L"В файле настроек нет действия \"Нет такого\""},
      {"unknown-switch", L" -RunAll /сразу", L"logs\\",
       L"Неизвестный ключ командной строки: /сразу"},
      {"missing-settings", L" /settings \"<>Настройки\\нет.ini\" /runall", L"Настройки\\logs\\",
       L"Файл настроек <>Настройки\\нет.ini не найден"},
      {"no-actions-section", L" /settings <>другое.ini /runall /log \"<>журналы\\\"", L"журналы\\",
       L"Неверный формат файла настроек <>другое.ini"},
      {"log-switch-file", L" /run \"Нет такого\" /log \"<>журналы\\ночь.log\"", L"журналы\\",
       L"В файле настроек нет действия \"Нет такого\""},
  };
  for (const Case& c : cases) {
    BeginCase(Widen(c.label));
    SCOPED_TRACE(c.label);
    const auto inFolder = [&](std::wstring text) {
      for (std::size_t at; (at = text.find(L"<>")) != std::wstring::npos;)
        text.replace(at, 2, ProgramFolder());
      return text;
    };
    WriteDefaultIni(ActionsIni({{L"Копия", {L"ТипДействия=1"}}}));
    WriteProgramFile(L"другое.ini", L"[Другое]\r\nДействие1=Копия\r\n");

    const RunSeen seen = RunProgram(inFolder(c.arguments), 30000);

    EXPECT_EQ(seen.exitCode, std::optional<DWORD>(4));
    EXPECT_FALSE(seen.anyWindow);
    const auto files = LogFiles(InProgramFolder(c.logFolder));
    ASSERT_EQ(files.size(), 1u);
    const std::wstring& log = files[0].second;
    EXPECT_TRUE(Holds(log, L"ERROR: " + inFolder(c.reason))) << Narrow(log);
    EXPECT_TRUE(Holds(log, L"Итог: Ничего не выполнено\r\n")) << Narrow(log);
    EXPECT_TRUE(Holds(log, L"Код завершения: 4\r\n")) << Narrow(log);
  }
}

// A dialog template gives nothing without a person: the step's own failure ends the run, a line
// names the template, and the program ends by itself with nothing on screen.
TEST_F(CommandLineRunTest, DialogTemplateExitsWithItsFailureAndNoWindowWaits) {
  struct Case {
    const char* label;
    std::wstring bases, archive, templateName, failure;
  };
  const std::vector<Case> cases = {
      {"folder", L"%ВСЕБАЗЫ%", L"%ПУТЬ%%ИМЯ%.zip", L"%ПУТЬ%", L"Не указано имя архива!"},
      {"bases", L"%базы%", L"C:\\%ИМЯ%.zip", L"%БАЗЫ%", L"Не выбрана база для обновления"},
  };
  for (const Case& c : cases) {
    BeginCase(Widen(c.label));
    SCOPED_TRACE(c.label);
    Registry().UnregisterAllBases();
    AddBase(L"Альфа");
    InstallStandin();
    WriteDefaultIni(ConfiguratorActionIni(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" +
                                          c.bases + L"\r\nРежимСохранения=1\r\nПутьДоАрхива=" +
                                          c.archive + L"\r\n"));

    const RunSeen seen = RunProgram(L" /run Конфигуратор", 60000);

    EXPECT_EQ(seen.exitCode, std::optional<DWORD>(2));
    EXPECT_FALSE(seen.mainWindow);
    const std::wstring log = TheRunLog();
    EXPECT_TRUE(Holds(log, L"ERROR: " + NeedsPersonLine(c.templateName))) << Narrow(log);
    EXPECT_TRUE(Holds(log, L"ERROR: " + c.failure)) << Narrow(log);
    EXPECT_TRUE(Holds(log, L"Код завершения: 2\r\n")) << Narrow(log);
    EXPECT_TRUE(JournalEvents(L"start").empty()) << "a Configurator was started";
  }
}

// A save that fails leaves a Configurator the next night would stop at: the run closes it,
// answering its questions "Нет", and ends it when it does not go (its time-out shortened to a
// second by the test hook). The run exits 2 and no Configurator is left.
TEST_F(CommandLineRunTest, ConfiguratorThatFailsDuringTheSaveExitsTwoAndIsNotLeft) {
  struct Case {
    const char* label;
    std::wstring faults;
    std::wstring failure;
    std::vector<std::wstring> closeLines;
  };
  const std::vector<Case> cases = {
      {"complaint",
       L"save_complaint=Архив занят другим процессом\\nПовторите позже",
       L"Архив занят другим процессом",
       {TerminatedLine(1)}},
      {"no-command-close-question",
       L"menu_without_command=3,2\nclose_question=1",
       L"Ошибка выбора команды \"Сохранение данных...\"",
       {AnsweredNoLine(L"Завершить работу с конфигуратором?"), TerminatedLine(1)}},
      {"no-command",
       L"menu_without_command=3,2",
       L"Ошибка выбора команды \"Сохранение данных...\"",
       {unattended_text::kClosed}},
  };
  for (const Case& c : cases) {
    BeginCase(Widen(c.label));
    SCOPED_TRACE(c.label);
    Registry().UnregisterAllBases();
    AddBase(L"Альфа");
    AddBase(L"Бета");
    const std::wstring archives = MakeArchiveFolder();
    InstallStandin();
    SetStandinFaults(c.faults);
    SetEnvironment(kTimeoutHook, L"1");
    WriteDefaultIni(
        ConfiguratorActionIni(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=%ВСЕБАЗЫ%"
                              L"\r\nРежимСохранения=1\r\nФайлы=*.dbf\r\nПутьДоАрхива=" +
                              archives + L"%ИМЯ%.zip\r\n"));

    const RunSeen seen = RunProgram(L" /run Конфигуратор");

    EXPECT_EQ(seen.exitCode, std::optional<DWORD>(2));
    EXPECT_FALSE(ConfiguratorLeft());
    const std::wstring log = TheRunLog();
    EXPECT_TRUE(Holds(log, L"ERROR: " + c.failure + L"\r\n")) << Narrow(log);
    std::size_t at = log.find(L" Выполнение прервано из-за ошибок!\r\n");
    ASSERT_NE(at, std::wstring::npos) << Narrow(log);
    for (const std::wstring& line : [&] {
           std::vector<std::wstring> lines = {L"   " +
                                              std::wstring(unattended_text::kClosingAfterFailure)};
           for (const std::wstring& more : c.closeLines) lines.push_back(L"     " + more);
           return lines;
         }()) {
      const std::size_t found = log.find(line + L"\r\n", at);
      EXPECT_NE(found, std::wstring::npos) << Narrow(line) << " not after the abort in:\n"
                                           << Narrow(log);
      if (found != std::wstring::npos) at = found;
    }
    EXPECT_TRUE(Holds(log, L"Код завершения: 2\r\n")) << Narrow(log);
    // The second base was never started.
    EXPECT_EQ(JournalEvents(L"start").size(), 1u);
  }
}

// While one run by command line goes on, a second one exits 5 at once with its line in its own
// log; the first is then aborted by a person at its execution window: exit 3.
TEST_F(CommandLineRunTest, SecondRunDuringAFirstExitsFiveAndAPersonsAbortExitsThree) {
  Registry().UnregisterAllBases();
  const std::wstring base = AddBase(L"Альфа");
  const std::wstring onec = InstallStandin();
  WriteDefaultIni(
      ActionsIni({{L"Ждать",
                   {L"ТипДействия=2", L"ПутьДоПриложения=" + onec,
                    L"ПараметрыЗапуска= enterprise /d\"" + base + L"\"", L"ОжидатьОкончания=1"}}}));
  StartProgram(L" /run Ждать");
  const Process& first = Program();
  ASSERT_NE(WaitForWindow(L"1С:Предприятие", TitleMatch::kPrefix), nullptr);
  const HWND form8 = WaitForWindow(kRunCaption, TitleMatch::kPrefix);
  ASSERT_NE(form8, nullptr);

  Process second = StartInJob(InProgramFolder(L"vedaris.exe"), L" /run Ждать");
  ASSERT_TRUE(second.WaitForExit(30000));
  EXPECT_EQ(second.ExitCode(), std::optional<DWORD>(5));
  EXPECT_TRUE(first.IsRunning());

  // The person at the screen: Отмена, Yes.
  Shot(L"first-running");
  ASSERT_TRUE(PressButton(form8, L"Отмена"));
  const HWND box = WaitForMessageBox(L"Выполнение");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), kAbortQuestion);
  ASSERT_TRUE(PressDialogButton(box, IDYES));
  ASSERT_TRUE(first.WaitForExit(30000)) << "the first run did not end after the abort";
  EXPECT_EQ(first.ExitCode(), std::optional<DWORD>(3));

  const auto files = LogFiles(InProgramFolder(L"logs\\"));
  ASSERT_EQ(files.size(), 2u);
  int another = 0, aborted = 0;
  for (const auto& [name, log] : files) {
    EXPECT_TRUE(IsRunLogName(name)) << Narrow(name);
    if (Holds(log, L"ERROR: " + std::wstring(kAnotherRunText) + L"\r\n") &&
        Holds(log, L"Код завершения: 5\r\n"))
      ++another;
    if (Holds(log, L" Выполнение прервано пользователем\r\n") &&
        Holds(log, L"Код завершения: 3\r\n"))
      ++aborted;
  }
  EXPECT_EQ(another, 1) << Narrow(files[0].second) << Narrow(files[1].second);
  EXPECT_EQ(aborted, 1) << Narrow(files[0].second) << Narrow(files[1].second);
}

// /runall runs every action of the file in list order; the log is appended to the file /log
// names, after what it held.
TEST_F(CommandLineRunTest, RunAllRunsEveryActionInListOrder) {
  const std::wstring from = InProgramFolder(L"Обмен\\");
  ASSERT_TRUE(MakeFolders(from));
  ASSERT_TRUE(WriteBytes(from + L"выгрузка.txt", "data"));
  const std::wstring first = InProgramFolder(L"Первая\\"), second = InProgramFolder(L"Вторая\\");
  const auto copyInto = [&](const std::wstring& to) {
    return std::vector<std::wstring>{L"ТипДействия=1", L"ОткудаКопировать=" + from, L"Файлы=*.txt",
                                     L"КудаКопировать=" + to};
  };
  WriteDefaultIni(ActionsIni({{L"В первую", copyInto(first)}, {L"Во вторую", copyInto(second)}}));
  const std::wstring logFile = InProgramFolder(L"ночь.log");
  ASSERT_TRUE(WriteBytes(logFile,
                         "\xEF\xBB\xBF"
                         "earlier run\r\n"));

  const RunSeen seen = RunProgram(L" /runall /log" + Quoted(logFile));

  EXPECT_EQ(seen.exitCode, std::optional<DWORD>(0));
  EXPECT_FALSE(seen.mainWindow);
  EXPECT_TRUE(FileExists(first + L"выгрузка.txt"));
  EXPECT_TRUE(FileExists(second + L"выгрузка.txt"));
  const std::optional<std::string> bytes = ReadBytes(logFile);
  ASSERT_TRUE(bytes);
  const std::wstring log = DecodeUtf8(*bytes);
  EXPECT_TRUE(
      log.starts_with(L"\xFEFF"
                      L"earlier run\r\n\r\nВедарис 1.15.1"))
      << Narrow(log);
  EXPECT_TRUE(Holds(log, L"Действия: все, по порядку списка\r\n")) << Narrow(log);
  const std::size_t one = log.find(L"  Копирование в " + first);
  const std::size_t two = log.find(L"  Копирование в " + second);
  EXPECT_NE(one, std::wstring::npos) << Narrow(log);
  EXPECT_NE(two, std::wstring::npos) << Narrow(log);
  EXPECT_LT(one, two);
  EXPECT_TRUE(Holds(log, L"Код завершения: 0\r\n")) << Narrow(log);
  EXPECT_FALSE(FolderExists(InProgramFolder(L"logs\\"))) << "/log names the one log file";
}

// %ВСЕБАЗЫ% in the bases of a configuration update carries the new configuration: only the bases
// of the same configuration are updated, in one action and without a person.
TEST_F(CommandLineRunTest,
       AllBasesWithAConfigurationFilterLoadTheNewConfigurationIntoMatchingBasesOnly) {
  Registry().UnregisterAllBases();
  const std::wstring store = AddBase(L"Склад");
  const std::wstring shop = AddBase(L"Магазин");
  const std::wstring books = AddBase(L"Учёт", L"Бухгалтерия");
  const std::wstring newer = AddNewConfiguration(L"4.13");
  InstallStandin();
  WriteDefaultIni(
      ConfiguratorActionIni(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=%ВСЕБАЗЫ%"
                            L"\r\nРежимОбъединения=1\r\nПутьДоНовойКонфигурации=" +
                            newer + L"1cv7.md\r\n"));

  const RunSeen seen = RunProgram(L" /run Конфигуратор");

  EXPECT_EQ(seen.exitCode, std::optional<DWORD>(0)) << Narrow(TheRunLog());
  const auto release = [](const std::wstring& folder) {
    return ReadCfgInfo(folder + L"1cv7.md", &OpenSharedFile).release;
  };
  EXPECT_EQ(release(store), L"4.13");
  EXPECT_EQ(release(shop), L"4.13");
  EXPECT_EQ(release(books), L"4.12");
  EXPECT_EQ(JournalEvents(L"start").size(), 2u);
  EXPECT_FALSE(ConfiguratorLeft());
}

// An attended run writes its log beside the settings file too, and its execution window opens it.
TEST_F(CommandLineRunTest, AttendedRunWritesItsLogAndOffersItInNotepad) {
  const std::wstring from = InProgramFolder(L"Обмен\\");
  ASSERT_TRUE(MakeFolders(from));
  ASSERT_TRUE(WriteBytes(from + L"выгрузка.txt", "data"));
  ASSERT_NO_FATAL_FAILURE(
      StartOn(ActionsIni({{L"Копия",
                           {L"ТипДействия=1", L"ОткудаКопировать=" + from, L"Файлы=*.txt",
                            L"КудаКопировать=" + InProgramFolder(L"Куда\\")}}})));
  ASSERT_NO_FATAL_FAILURE(PostRunAll());
  ASSERT_TRUE(WaitForRunEnd());
  const HWND logButton = FindChild(form8_, L"Button", L"Журнал");
  ASSERT_NE(logButton, nullptr);
  EXPECT_TRUE(IsWindowEnabled(logButton));
  Shot(L"finished");

  const auto files = LogFiles(InProgramFolder(L"logs\\"));
  ASSERT_EQ(files.size(), 1u);
  const std::wstring& log = files[0].second;
  EXPECT_TRUE(Holds(log, L"Файл настроек: " + InProgramFolder(L"default.ini") + L"\r\n"));
  EXPECT_TRUE(Holds(log, L"Действия: \"Копия\"\r\n")) << Narrow(log);
  EXPECT_TRUE(Holds(log, L"Запуск: из главного окна\r\n")) << Narrow(log);
  EXPECT_TRUE(Holds(log, L"Код завершения: 0\r\n")) << Narrow(log);

  ASSERT_TRUE(PressButton(form8_, L"Журнал"));
  const HWND notepad = WaitForWindow(files[0].first.substr(0, 15), TitleMatch::kContains);
  std::string titles;
  for (HWND window : FindTopWindows({L"", TitleMatch::kContains, L"", nullptr}))
    if (IsShown(window)) titles += " [" + Narrow(WindowText(window)) + "]";
  EXPECT_NE(notepad, nullptr) << "no Notepad window on the log; windows:" << titles;
  Shot(L"notepad");
  ASSERT_NO_FATAL_FAILURE(CloseRun());
}

}  // namespace
}  // namespace vedaris::e2e
