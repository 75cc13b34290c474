// The Configurator misbehaving under a Configurator run of the real program: the stand-in's
// fault plan ends its process at each step of saving, unloading, loading, merging and
// restructuring, shows a complaint instead of a question, refuses a merge, offers a menu item
// without a command, or keeps a dialog from coming (then the test closes the Configurator, or the
// user aborts, or a wait with a time-out of its own runs out: the program is given the test hook
// that makes those a second long). Every case runs over two bases and ends with its line soon
// after the fault, in the run state the fault calls for, with the execution window still
// answering and closing by "Закрыть", and without the password anywhere it does not belong. A
// Configurator that does not end on the run's close is reported and waited for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/ActionRunTest.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

constexpr const wchar_t* kFirstConfigurator = L"Конфигуратор - Учёт";

// Between the fault and its line the program has a pause of half a second at most and a look at
// the Configurator's process every half second (or a time-out shortened to a second); this only
// tells a cut-short wait from one that ran to one of its own time-outs (60 and 600 s) or hung. The
// figures are printed.
constexpr ULONGLONG kGenerousMs = 10000;
// The program's test hook: every time-out its steps give a Configurator, in seconds.
constexpr const wchar_t* kTimeoutHook = L"VEDARIS_TEST_CONFIGURATOR_TIMEOUT";
// Long enough for two Configurator runs of the stand-in under Wine.
constexpr DWORD kRunDeadlineMs = 90000;

const LogRow kLost = Failure(L"Конфигуратор не найден");

// What the Configurator run is asked to do on each base.
enum class Work { kSave, kUnload, kLoad, kMerge, kSaveAndLoad };

// How the fault comes to an end.
enum class Ending {
  kByItself,            // the stand-in crashes or answers wrongly on its own
  kConfiguratorClosed,  // the test closes the waiting Configurator, as a user would
  kUserAbort,           // the user aborts the waiting run
};

struct FaultCase {
  const char* label;
  std::wstring plan;  // the stand-in's fault plan
  Work work;
  Ending ending;
  // The journal event that marks the fault. With a Configurator closed or an abort it says only
  // that the fault was met; the moment is then the process's end or the abort.
  std::wstring faultEvent;
  std::optional<LogRow> before;        // the log line right before `line` (none: it varies)
  LogRow line;                         // the line that answers the fault
  LogRow last;                         // the run's final line
  bool configuratorStays;              // the first base's Configurator is still open after the run
  std::vector<std::wstring> archives;  // the archive folder afterwards
  bool shortTimeouts = false;          // the program's time-outs are a second (kTimeoutHook)
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.label;
}

// "YYYY-MM-DD hh:mm:ss.mmm" (UTC) of the journal, in milliseconds of the system clock.
std::optional<ULONGLONG> JournalMs(const std::wstring& time) {
  SYSTEMTIME st{};
  int year, month, day, hour, minute, second, ms;
  if (std::swscanf(time.c_str(), L"%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hour, &minute,
                   &second, &ms) != 7)
    return std::nullopt;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(ms);
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return std::nullopt;
  return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

ULONGLONG NowMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

class ConfiguratorFaultsTest : public ActionRunTest,
                               public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Two registered bases with their configuration and a data file, the archive folder, a new
  // configuration, the stand-in with the case's fault plan, and the action over both bases.
  void Prepare(const FaultCase& c) {
    Registry().UnregisterAllBases();
    first_ = AddBase(L"Учёт");
    second_ = AddBase(L"Склад");
    firstMd_ = ReadBytes(first_ + L"1cv7.md").value_or("");
    archives_ = MakeArchiveFolder();
    update_ = AddNewConfiguration();
    InstallStandin();
    SetStandinFaults(c.plan);
    if (c.shortTimeouts) SetEnvironment(kTimeoutHook, L"1");

    // The passwords are kept as the program keeps them: protected.
    const std::wstring password = ProtectedMarker();
    std::wstring lines = L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" + first_ + L"," +
                         second_ + L"\r\nПользователь=Админ\r\nПароль=" + password + L"\r\n";
    const std::wstring save =
        L"РежимСохранения=1\r\nФайлы=*.dbf\r\nПутьДоАрхива=" + archives_ + L"%ИМЯ%.zip\r\n";
    const std::wstring load = L"РежимОбъединения=1\r\nПутьДоНовойКонфигурации=" + update_ + L"\r\n";
    switch (c.work) {
      case Work::kSave:
        lines += save;
        break;
      case Work::kSaveAndLoad:
        lines += save + load;
        break;
      case Work::kUnload:
        lines += L"РежимСохранения=2\r\nСписокПользователей=1\r\nПарольНаАрхив=" + password +
                 L"\r\nПутьДоАрхива=" + archives_ + L"%ИМЯ%.zip\r\n";
        break;
      case Work::kLoad:
        lines += load;
        break;
      case Work::kMerge:
        lines += L"РежимОбъединения=2\r\nПутьДоНовойКонфигурации=" + update_ +
                 L"\r\nПриоритетКонфигурации=1\r\nМетодОбъединения=0\r\n";
        break;
    }
    ini_ = ConfiguratorActionIni(lines);
  }

  // A registered base with its configuration and a data table.
  std::wstring AddBase(const std::wstring& title) {
    const std::wstring folder = AddBaseFolder(title, title);
    EXPECT_TRUE(WriteBytes(folder + L"SC1.DBF", "table"));
    return folder;
  }

  void RunAll() {
    ASSERT_NO_FATAL_FAILURE(StartOn(ini_));
    PostRunAll();
  }

  // The first journal line of the event (a menu question only when it found no command).
  std::optional<onec::JournalLine> FirstEvent(const std::wstring& event) const {
    for (const onec::JournalLine& line : StandinJournal())
      if (line.event == event && (event != L"menu.ask" || line.Field(L"id") == L"0")) return line;
    return std::nullopt;
  }
  std::size_t CountEvents(const std::wstring& event) const { return JournalEvents(event).size(); }

  // The moment the Configurator's process ended or the user aborted, once the fault has been met
  // and the program is found waiting on it.
  std::optional<ULONGLONG> EndTheWait(const FaultCase& c) {
    if (!WaitUntil([&] { return FirstEvent(c.faultEvent).has_value(); }, kRunDeadlineMs)) {
      ADD_FAILURE() << "the stand-in never met the fault " << Narrow(c.faultEvent);
      return std::nullopt;
    }
    // The program waits with no time-out of its own here: still running, no failure written,
    // and its window answers.
    Pause(1000);
    EXPECT_EQ(WindowText(form8_), kRunCaption);
    EXPECT_EQ(WindowText(FindChild(form8_, L"Button")), L"Отмена");
    for (const LogRow& row : Log()) EXPECT_NE(row.image, 28) << Describe(Log());
    Shot(L"waiting");

    if (c.ending == Ending::kConfiguratorClosed) {
      const HWND configurator = WaitForWindow(kFirstConfigurator);
      EXPECT_NE(configurator, nullptr);
      if (!configurator || !PostMessageW(configurator, WM_CLOSE, 0, 0)) return std::nullopt;
      // A close while one of its dialogs is open waits for the dialog: the user closes that too.
      const DWORD process = WindowProcessId(configurator);
      for (HWND dialog : FindTopWindows(
               {L"", TitleMatch::kContains, L"#32770", [&](DWORD pid) { return pid == process; }}))
        PostMessageW(dialog, WM_CLOSE, 0, 0);
      if (!WaitUntil([&] { return FirstEvent(L"exit").has_value(); })) {
        ADD_FAILURE() << "the Configurator did not end on its close";
        return std::nullopt;
      }
      return JournalMs(FirstEvent(L"exit")->time);
    }
    EXPECT_TRUE(PressButton(form8_, L"Отмена"));
    const HWND box = WaitForMessageBox(L"Выполнение");
    EXPECT_NE(box, nullptr);
    if (!box) return std::nullopt;
    const ULONGLONG answered = NowMs();
    EXPECT_TRUE(PressDialogButton(box, IDYES));
    return answered;
  }

  std::wstring first_, second_, archives_, update_, ini_;
  std::string firstMd_;
};

TEST_P(ConfiguratorFaultsTest, EndsWithItsLineAndLeavesTheProgramAnswering) {
  const FaultCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(c));
  ASSERT_NO_FATAL_FAILURE(RunAll());

  std::optional<ULONGLONG> faultMs;
  if (c.ending != Ending::kByItself) faultMs = EndTheWait(c);
  // Taken when a look at the log has found the line: the log is read through the program's
  // memory, which takes a while, so the figure is an upper bound.
  ULONGLONG seenMs = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!HasRow(c.line)) return false;
        seenMs = NowMs();
        return true;
      },
      kRunDeadlineMs))
      << "no line " << Narrow(c.line.text) << Describe(Log());
  if (c.ending == Ending::kByItself) {
    const std::optional<onec::JournalLine> fault = FirstEvent(c.faultEvent);
    ASSERT_TRUE(fault.has_value()) << "no " << Narrow(c.faultEvent) << " in the journal";
    faultMs = JournalMs(fault->time);
  }
  ASSERT_TRUE(faultMs.has_value());
  const long long latencyMs = static_cast<long long>(seenMs) - static_cast<long long>(*faultMs);
  std::printf("[ fault    ] %s: line %lld ms after the fault\n", c.label, latencyMs);
  RecordProperty("fault_to_line_ms", std::to_string(latencyMs));
  EXPECT_LT(latencyMs, static_cast<long long>(kGenerousMs));

  ASSERT_TRUE(WaitUntil([&] { return RunOver(); }, kRunDeadlineMs)) << Describe(Log());
  const std::vector<LogRow> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), c.last) << Describe(log);
  const auto at = std::find(log.begin(), log.end(), c.line);
  ASSERT_NE(at, log.end());
  if (c.before) {
    ASSERT_NE(at, log.begin());
    EXPECT_EQ(*(at - 1), *c.before) << Describe(log);
  }
  if (c.last == kRunAbortedByErrors) {
    EXPECT_EQ(log[log.size() - 2], c.line) << "the fatal failure ends the run" << Describe(log);
  }
  const bool finished = c.last == kRunFinished;
  EXPECT_EQ(WindowText(form8_),
            std::wstring(kRunCaption) + (finished ? L" [ЗАВЕРШЕНО]" : L" [ПРЕРВАНО]"));
  // A fatal failure or an abort leaves the second base alone; otherwise both are handled and
  // closed by the run.
  EXPECT_EQ(CountEvents(L"start"), finished ? 2u : 1u);
  EXPECT_EQ(HasWindow(kFirstConfigurator), c.configuratorStays);
  EXPECT_EQ(ReadBytes(first_ + L"1cv7.md").value_or(""), firstMd_)
      << "the base's configuration changed";
  EXPECT_EQ(FileNamesIn(archives_), c.archives);
  if (c.ending == Ending::kUserAbort) {
    // Nothing more is asked of the Configurator after the abort.
    const std::vector<onec::JournalLine> journal = StandinJournal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().event, c.faultEvent);
  }

  ExpectNoSecretLeft(kMarkerPassword, {{L"журнал выполнения", LogText(log)}});
  Shot();

  // Still answering after the fault: "Закрыть" ends the window and the main window comes back.
  CloseRun();
}

const LogRow kSaveStep = Step(L"Сохранение данных (Учёт)");
const LogRow kSaving = SubStep(L"Сохранения данных");
const LogRow kUnloadStep = Step(L"Выгрузка данных (Учёт)");
const LogRow kUnloading = SubStep(L"Выгрузка данных");
const LogRow kLoadStep = Step(L"Загрузка изменений (Учёт)");
const LogRow kMergeStep = Step(L"Объединение (Учёт)");
const LogRow kAnalysis = SubStep(L"Анализ изменений");
const LogRow kSaveConfiguration = SubStep(L"Сохранение конфигурации");

const FaultCase kCases[] = {
    // The Configurator's process ends at a step.
    {"crash_at_start",
     L"crash_at=start",
     Work::kSave,
     Ending::kByItself,
     L"crash",
     SubStep(L"Ожидание загрузки конфигуратора"),
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_menu",
     L"crash_at=menu",
     Work::kSave,
     Ending::kByItself,
     L"crash",
     kSaveStep,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_save",
     L"crash_at=save",
     Work::kSave,
     Ending::kByItself,
     L"crash",
     kSaving,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_unload",
     L"crash_at=unload",
     Work::kUnload,
     Ending::kByItself,
     L"crash",
     kUnloading,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_load",
     L"crash_at=load",
     Work::kLoad,
     Ending::kByItself,
     L"crash",
     kLoadStep,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_analysis",
     L"crash_at=analysis",
     Work::kMerge,
     Ending::kByItself,
     L"crash",
     kAnalysis,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    // The merge window may still be seen before the process is gone, and then the run goes on to
    // save the configuration before it finds the Configurator lost.
    {"crash_at_merge",
     L"crash_at=merge",
     Work::kMerge,
     Ending::kByItself,
     L"crash",
     std::nullopt,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"crash_at_restructure",
     L"crash_at=restructure",
     Work::kLoad,
     Ending::kByItself,
     L"crash",
     kSaveConfiguration,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    // A Configurator that ends while it is being closed is closed: the next base follows.
    {"crash_at_close",
     L"crash_at=close",
     Work::kSave,
     Ending::kByItself,
     L"crash",
     SubStep(L"Завершение работы"),
     Step(L"Запуск (Склад)"),
     kRunFinished,
     false,
     {L"Склад.zip", L"Учёт.zip"}},

    // A complaint where a question or the closing message was due.
    {"save_complaint",
     L"save_complaint=Архив занят другим процессом\\nПовторите позже",
     Work::kSave,
     Ending::kByItself,
     L"message",
     kSaving,
     Failure(L"Архив занят другим процессом"),
     kRunAbortedByErrors,
     true,
     {}},
    {"save_failure",
     L"save_failure=Диск переполнен",
     Work::kSave,
     Ending::kByItself,
     L"save.failed",
     kSaving,
     Failure(L"Ошибка при сохранении данных."),
     kRunAbortedByErrors,
     true,
     {}},
    // A refused merge costs that base its update only.
    {"merge_refusal",
     L"merge_refusal=Конфигурации несовместимы\\nОбъединение невозможно",
     Work::kMerge,
     Ending::kByItself,
     L"merge.refused",
     kAnalysis,
     Failure(L"Конфигурации несовместимы"),
     kRunFinished,
     false,
     {}},

    // Menu items without a command.
    {"no_command_save",
     L"menu_without_command=3,2",
     Work::kSave,
     Ending::kByItself,
     L"menu.ask",
     kSaveStep,
     Failure(L"Ошибка выбора команды \"Сохранение данных...\""),
     kRunAbortedByErrors,
     true,
     {}},
    {"no_command_unload",
     L"menu_without_command=3,4",
     Work::kUnload,
     Ending::kByItself,
     L"menu.ask",
     kUnloadStep,
     Failure(L"Ошибка выбора команды \"Выгрузка данных...\""),
     kRunAbortedByErrors,
     true,
     {}},
    {"no_command_load",
     L"menu_without_command=1,6",
     Work::kLoad,
     Ending::kByItself,
     L"menu.ask",
     kLoadStep,
     Failure(L"Ошибка выбора команды \"Загрузка изменений...\""),
     kRunAbortedByErrors,
     true,
     {}},
    {"no_command_merge",
     L"menu_without_command=1,7",
     Work::kMerge,
     Ending::kByItself,
     L"menu.ask",
     kMergeStep,
     Failure(L"Ошибка выбора команды \"Объединение конфигураций...\""),
     kRunAbortedByErrors,
     true,
     {}},
    // Saving the configuration posts its command unexamined and waits for the question.
    {"no_command_save_configuration",
     L"menu_without_command=0,3",
     Work::kLoad,
     Ending::kConfiguratorClosed,
     L"menu.ask",
     kSaveConfiguration,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},

    // Dialogs that never come: the waits without a time-out end with the Configurator.
    {"never_save",
     L"dialog_never_comes=save",
     Work::kSave,
     Ending::kConfiguratorClosed,
     L"withheld",
     kSaveStep,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"never_question_of_save",
     L"existing_archive_question=1\ndialog_never_comes=question",
     Work::kSave,
     Ending::kConfiguratorClosed,
     L"withheld",
     kSaving,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"never_unload",
     L"dialog_never_comes=unload",
     Work::kUnload,
     Ending::kConfiguratorClosed,
     L"withheld",
     kUnloadStep,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    // No repeated password asked for: the steps go on and wait for the closing message.
    {"never_password",
     L"dialog_never_comes=password",
     Work::kUnload,
     Ending::kConfiguratorClosed,
     L"withheld",
     kUnloading,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"never_open_file",
     L"dialog_never_comes=open_file",
     Work::kLoad,
     Ending::kConfiguratorClosed,
     L"withheld",
     kLoadStep,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    {"never_merge",
     L"dialog_never_comes=merge",
     Work::kMerge,
     Ending::kConfiguratorClosed,
     L"withheld",
     kAnalysis,
     kLost,
     kRunAbortedByErrors,
     false,
     {}},
    // The two waits with a time-out of their own, shortened to a second: the question after a
    // changed configuration was read, and the merge window after the merge's OK.
    {"load_question_times_out",
     L"dialog_never_comes=question",
     Work::kLoad,
     Ending::kByItself,
     L"withheld",
     kLoadStep,
     Failure(L"Истекло время ожидания"),
     kRunAbortedByErrors,
     true,
     {},
     true},
    {"merge_window_times_out",
     L"dialog_never_comes=merging",
     Work::kMerge,
     Ending::kByItself,
     L"withheld",
     SubStep(L"Загрузка изменений"),
     Failure(L"Истекло время ожидания"),
     kRunAbortedByErrors,
     true,
     {},
     true},

    // The user gives up on a restructuring that never comes: no command follows, and the
    // Configurator stays as it is.
    {"never_restructure",
     L"dialog_never_comes=restructure",
     Work::kLoad,
     Ending::kUserAbort,
     L"withheld",
     kSaveConfiguration,
     kRunAbortedByUser,
     kRunAbortedByUser,
     true,
     {}},
};

// A slow Configurator, at every step of saving the data, loading a changed configuration and
// restructuring, and in starting and closing, is waited for: the waits have no time-outs, or long
// ones, and the 600 s wait for the question of the load shows that it waits.
TEST_F(ConfiguratorFaultsTest, SlowConfiguratorIsWaitedForAtEveryStep) {
  const std::vector<std::wstring> steps = {L"start", L"menu",        L"save",
                                           L"load",  L"restructure", L"close"};
  std::wstring plan;
  for (const std::wstring& step : steps) plan += L"delay." + step + L"=1500\n";
  const FaultCase c{"slow",
                    plan,
                    Work::kSaveAndLoad,
                    Ending::kByItself,
                    L"delay",
                    std::nullopt,
                    kRunFinished,
                    kRunFinished,
                    false,
                    {L"Склад.zip", L"Учёт.zip"}};
  ASSERT_NO_FATAL_FAILURE(Prepare(c));
  ASSERT_NO_FATAL_FAILURE(RunAll());
  const HWND status = FindChild(form8_, L"msctls_statusbar32");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<std::wstring> panels = StatusBarTexts(status);
        return panels.size() >= 2 && panels[1] == L"Ожидание...";
      },
      kRunDeadlineMs))
      << "no \"Ожидание...\" while the question of the load is awaited";
  ASSERT_TRUE(WaitUntil([&] { return RunOver(); }, kRunDeadlineMs)) << Describe(Log());
  const std::vector<LogRow> log = Log();
  EXPECT_EQ(log.back(), kRunFinished) << Describe(log);
  for (const LogRow& row : log) EXPECT_NE(row.image, 28) << Describe(log);
  EXPECT_EQ(WindowText(form8_), std::wstring(kRunCaption) + L" [ЗАВЕРШЕНО]");

  std::vector<std::wstring> delayed;
  for (const onec::JournalLine& line : StandinJournal())
    if (line.event == L"delay") delayed.push_back(line.Field(L"step"));
  // Each base in turn, with a menu command for saving the data, loading and saving the
  // configuration. (Saving spends its delay writing the archive, without a line of its own.)
  std::vector<std::wstring> expected;
  for (int base = 0; base < 2; ++base)
    for (const wchar_t* step :
         {L"start", L"menu", L"menu", L"load", L"menu", L"restructure", L"close"})
      expected.push_back(step);
  EXPECT_EQ(delayed, expected);
  EXPECT_EQ(FileNamesIn(archives_), c.archives);
  const std::optional<std::string> loaded = ReadBytes(update_ + L"1cv7.md");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(ReadBytes(first_ + L"1cv7.md"), loaded);
  EXPECT_EQ(ReadBytes(second_ + L"1cv7.md"), loaded);
  EXPECT_EQ(CountEvents(L"exit"), 2u);
  Shot();
  ASSERT_TRUE(PressButton(form8_, L"Закрыть"));
  EXPECT_TRUE(WaitForWindowGone(form8_));
}

// A Configurator that asks a question of its own when the run closes it: the run does not end
// the Configurator for the person, nor goes on as if it had closed. Once the close has had its
// time (the test hook makes it a second), the line "Конфигуратор не завершает работу" says so
// while the run waits on, answering: the person's "&Да" lets it go on with the next base, and an
// abort ends the run there. "Выполнение завершено" is never written.
TEST_F(ConfiguratorFaultsTest, ConfiguratorThatDoesNotCloseIsReportedAndWaitedFor) {
  const FaultCase c{"close_question",
                    L"close_question=1",
                    Work::kSave,
                    Ending::kUserAbort,
                    L"message",
                    SubStep(L"Завершение работы"),
                    Failure(L"Конфигуратор не завершает работу"),
                    kRunAbortedByUser,
                    false,
                    {L"Склад.zip", L"Учёт.zip"},
                    true};
  ASSERT_NO_FATAL_FAILURE(Prepare(c));
  ASSERT_NO_FATAL_FAILURE(RunAll());
  const HWND status = FindChild(form8_, L"msctls_statusbar32");
  // The Configurator's question on the close of each base in turn: the line, a run that waits on
  // and answers, and the person's answer.
  const auto questionOnClose = [&](const std::wstring& configurator) -> HWND {
    const HWND main = WaitForWindow(configurator, TitleMatch::kExact, kRunDeadlineMs);
    if (!main) return nullptr;
    const DWORD process = WindowProcessId(main);
    HWND question = nullptr;
    WaitUntil(
        [&] {
          for (HWND box : FindTopWindows({L"Конфигуратор", TitleMatch::kExact, L"#32770",
                                          [&](DWORD pid) { return pid == process; }}))
            if (MessageBoxText(box) == L"Завершить работу с конфигуратором?") question = box;
          return question != nullptr;
        },
        kRunDeadlineMs);
    return question;
  };
  for (const wchar_t* base : {L"Учёт", L"Склад"}) {
    SCOPED_TRACE(Narrow(base));
    const HWND question = questionOnClose(std::wstring(L"Конфигуратор - ") + base);
    ASSERT_NE(question, nullptr) << Describe(Log());
    const auto lines = [&] {
      const std::vector<LogRow> log = Log();
      return std::count(log.begin(), log.end(), c.line);
    };
    const auto before = lines();
    ASSERT_TRUE(WaitUntil([&] { return lines() > before; })) << Describe(Log());
    std::vector<LogRow> log = Log();
    EXPECT_EQ(log.back(), c.line) << Describe(log);
    EXPECT_EQ(*(log.end() - 2), *c.before) << Describe(log);
    EXPECT_EQ(Caption(), kRunCaption) << "the run waits on";
    EXPECT_EQ(ButtonCaption(), L"Отмена");
    const std::vector<std::wstring> panels = StatusBarTexts(status);
    EXPECT_TRUE(panels.size() >= 2 && panels[1] == L"Ожидание...");
    Shot(L"not-closing");
    if (std::wstring(base) == L"Учёт") {
      ASSERT_TRUE(PressButton(question, L"&Да"));
    } else {
      const HWND box = AskToAbort();
      ASSERT_NE(box, nullptr);
      Answer(box, IDYES);
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return RunOver(); }, kRunDeadlineMs)) << Describe(Log());
  const std::vector<LogRow> log = Log();
  EXPECT_EQ(log.back(), c.last) << Describe(log);
  EXPECT_EQ(std::count(log.begin(), log.end(), c.line), 2) << Describe(log);
  EXPECT_EQ(std::find(log.begin(), log.end(), kRunFinished), log.end()) << Describe(log);
  EXPECT_EQ(Caption(), std::wstring(kRunCaption) + L" [ПРЕРВАНО]");
  // The first Configurator closed on the person's answer; the second is still asking.
  EXPECT_FALSE(HasWindow(kFirstConfigurator));
  EXPECT_TRUE(HasWindow(L"Конфигуратор - Склад"));
  EXPECT_EQ(JournalEvents(L"exit").size(), 1u);
  EXPECT_EQ(FileNamesIn(archives_), c.archives);
  Shot();
  CloseRun();
}

INSTANTIATE_TEST_SUITE_P(Faults, ConfiguratorFaultsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vedaris::e2e
