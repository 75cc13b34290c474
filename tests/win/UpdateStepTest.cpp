// Loading and merging a configuration through the stand-in's Configurator, then saving it and
// restructuring the data, as the Configurator run does it for each base.

#include "execution/win/UpdateStep.h"

#include <algorithm>

#include "ConfiguratorStepFixture.h"
#include "bases/CfgReader.h"
#include "platform/win/FileStream.h"
#include "tools/onec/portable/OnecMenu.h"

namespace vedaris::step_tests {
namespace {

using Lines = std::vector<std::wstring>;

std::wstring ReleaseOf(const std::wstring& base) {
  return ReadCfgInfo(base + L"1cv7.md", OpenSharedFile).release;
}

ActionParams UpdateParams(const wchar_t* mode, const wchar_t* priority = nullptr,
                          const wchar_t* method = nullptr) {
  ActionParams params;
  params.Add(L"РежимОбъединения", mode);
  if (priority) params.Add(L"ПриоритетКонфигурации", priority);
  if (method) params.Add(L"МетодОбъединения", method);
  return params;
}

const Lines kMergeLines = {L"1 Объединение (Учёт)", L"2 Анализ изменений",
                           L"2 Установка параметров объединения", L"2 Загрузка изменений",
                           L"2 Сохранение конфигурации"};

class UpdateStep : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    newConfiguration = MakeBase(L"Новая", L"5.01") + L"1cv7.md";
  }
  std::wstring newConfiguration;
};

TEST_F(UpdateStep, LoadedConfigurationReplacesTheBasesOwn) {
  const std::wstring base = MakeBase(L"Учёт", L"4.12");
  // The Configurator reads the new configuration a while before it asks.
  Faults("delay.load=1500\n");
  Configurator& c = Start(base);
  RecordingLog log;
  EXPECT_TRUE(RunUpdateStep(UpdateParams(L"1"), RunOf(c, L"Учёт", L"", newConfiguration), log));
  EXPECT_EQ(log.lines, (Lines{L"1 Загрузка изменений (Учёт)", L"2 Сохранение конфигурации"}));
  EXPECT_NE(std::find(log.statusTexts.begin(), log.statusTexts.end(), L"Ожидание..."),
            log.statusTexts.end());
  Close(c);
  EXPECT_EQ(ReleaseOf(base), L"5.01");
  const auto replaced = Events(L"configuration.replaced");
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced[0].Field(L"by"), L"load");
}

TEST_F(UpdateStep, MergeSetsThePriorityAndMethodItsKeysChoose) {
  const struct {
    const char* name;
    const wchar_t* priority;  // nullptr: the key is missing
    const wchar_t* method;
    const wchar_t* current;  // the radio buttons at the merge's OK: 1 ticked
    const wchar_t* loaded;
    const wchar_t* replace;
    const wchar_t* merge;
  } cases[] = {
      {"keys missing", nullptr, nullptr, L"0", L"1", L"1", L"0"},
      {"current, merge objects", L"0", L"1", L"1", L"0", L"0", L"1"},
      {"loaded, merge objects", L"1", L"1", L"0", L"1", L"0", L"1"},
      // Other values leave the Configurator's own choice: the current one, merging objects.
      {"priority 5, method 7", L"5", L"7", L"1", L"0", L"0", L"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = MakeBase(L"Учёт", L"4.12");
    Configurator& configurator = Start(base);
    RecordingLog log;
    EXPECT_TRUE(RunUpdateStep(UpdateParams(L"2", c.priority, c.method),
                              RunOf(configurator, L"Учёт", L"", newConfiguration), log));
    EXPECT_EQ(log.lines, kMergeLines);
    Close(configurator);

    const auto merges = Events(L"merge");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0].Field(L"file"), newConfiguration);
    EXPECT_EQ(merges[0].Field(L"current"), c.current);
    EXPECT_EQ(merges[0].Field(L"loaded"), c.loaded);
    EXPECT_EQ(merges[0].Field(L"replace"), c.replace);
    EXPECT_EQ(merges[0].Field(L"merge"), c.merge);
    // The base takes the new configuration only when the loaded one has the priority.
    EXPECT_EQ(ReleaseOf(base), std::wstring(c.loaded) == L"1" ? L"5.01" : L"4.12");
    EXPECT_EQ(Events(L"restructured").size(), 1u);
    // The configuration is saved only once the merge window that followed the OK has gone.
    const auto journal = JournalLines();
    const auto merged = std::find_if(journal.begin(), journal.end(),
                                     [](const auto& line) { return line.event == L"merged"; });
    const auto saving = std::find_if(journal.begin(), journal.end(), [](const auto& line) {
      return line.event == L"menu" &&
             line.Field(L"id") == std::to_wstring(onec::kCmdSaveConfiguration);
    });
    EXPECT_LT(merged, saving) << "saved before the merge was over";
    DeleteFileW(Journal().c_str());
  }
}

TEST_F(UpdateStep, RefusedMergeIsAFailureLineAndTheNextBaseIsUpdated) {
  const std::wstring refused = MakeBase(L"Учёт", L"4.12");
  const std::wstring next = MakeBase(L"Склад", L"4.12");
  Faults("merge_refusal=Конфигурации несовместимы\\nРазные основы\n");
  Configurator& first = Start(refused);
  RecordingLog log;
  EXPECT_TRUE(RunUpdateStep(UpdateParams(L"2"), RunOf(first, L"Учёт", L"", newConfiguration), log));
  EXPECT_EQ(log.lines, (Lines{L"1 Объединение (Учёт)", L"2 Анализ изменений",
                              L"2? Конфигурации несовместимы"}));
  EXPECT_FALSE(log.Aborted());
  Close(first);
  EXPECT_EQ(ReleaseOf(refused), L"4.12");
  EXPECT_TRUE(Events(L"configuration.replaced").empty());

  Faults("");
  Configurator& second = Start(next);
  EXPECT_TRUE(
      RunUpdateStep(UpdateParams(L"2"), RunOf(second, L"Склад", L"", newConfiguration), log));
  Close(second);
  EXPECT_EQ(ReleaseOf(next), L"5.01");
}

TEST_F(UpdateStep, FailuresStopTheRunAndLeaveTheConfiguratorAsItIs) {
  const struct {
    const char* name;
    const wchar_t* mode;
    std::string faults;
    Lines lines;
    bool running;  // the Configurator is still there afterwards
  } cases[] = {
      {"load menu",
       L"1",
       "menu_without_command=1,6\n",
       {L"1 Загрузка изменений (Учёт)", L"2! Ошибка выбора команды \"Загрузка изменений...\""},
       true},
      {"merge menu",
       L"2",
       "menu_without_command=1,7\n",
       {L"1 Объединение (Учёт)", L"2! Ошибка выбора команды \"Объединение конфигураций...\""},
       true},
      {"ends while loading",
       L"1",
       "crash_at=load\n",
       {L"1 Загрузка изменений (Учёт)", L"2! Конфигуратор не найден"},
       false},
      {"ends while analysing",
       L"2",
       "crash_at=analysis\n",
       {L"1 Объединение (Учёт)", L"2 Анализ изменений", L"2! Конфигуратор не найден"},
       false},
      {"ends while restructuring",
       L"1",
       "crash_at=restructure\n",
       {L"1 Загрузка изменений (Учёт)", L"2 Сохранение конфигурации", L"2! Конфигуратор не найден"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = MakeBase(L"Учёт", L"4.12");
    Faults(c.faults);
    Configurator& configurator = Start(base);
    RecordingLog log;
    EXPECT_FALSE(RunUpdateStep(UpdateParams(c.mode),
                               RunOf(configurator, L"Учёт", L"", newConfiguration), log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(configurator.Running(), c.running);
    if (c.running) End(configurator);
    EXPECT_EQ(ReleaseOf(base), L"4.12");
  }
}

// A window that lacks the control the step works ends the run; the Configurator is left with the
// window open and receives nothing more after it opened.
TEST_F(UpdateStep, MissingControlIsAFailureLineAndNothingMoreIsSent) {
  const struct {
    const char* name;
    const wchar_t* mode;
    std::string faults;
    const wchar_t* window;  // the window without its control
    Lines lines;
  } cases[] = {
      {"file dialog without its field",
       L"1",
       "open_file_without_edit=1\n",
       L"Открыть файл конфигурации",
       {L"1 Загрузка изменений (Учёт)", L"2! Ошибка установки пути до новой базы"}},
      {"merge window without its OK",
       L"2",
       "merge_without_buttons=1\n",
       L"Объединение конфигураций",
       {L"1 Объединение (Учёт)", L"2 Анализ изменений", L"2 Установка параметров объединения",
        L"2! Ошибка нажатия кнопки OK"}},
      {"restructuring without its accept",
       L"1",
       "restructure_without_accept=1\n",
       L"Реорганизация информации",
       {L"1 Загрузка изменений (Учёт)", L"2 Сохранение конфигурации",
        L"2! Ошибка принятия изменения"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = MakeBase(L"Учёт", L"4.12");
    Faults(c.faults);
    Configurator& configurator = Start(base);
    RecordingLog log;
    EXPECT_FALSE(RunUpdateStep(UpdateParams(c.mode),
                               RunOf(configurator, L"Учёт", L"", newConfiguration), log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_TRUE(configurator.Running());
    EXPECT_NE(FindWindowTitled(c.window), nullptr);
    End(configurator);

    const auto journal = JournalLines();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().event, L"dialog");
    EXPECT_EQ(journal.back().Field(L"title"), c.window);
    EXPECT_TRUE(Events(L"configuration.replaced").empty());
    EXPECT_TRUE(Events(L"merge").empty());
    EXPECT_EQ(ReleaseOf(base), L"4.12");
    DeleteFileW(Journal().c_str());
  }
}

// The two waits with a time-out of their own run out at the step's setting: the question of a
// load, and the merge window after the merge's OK (not the window pressed, which closes). The
// progress display grows towards the time-out.
TEST_F(UpdateStep, TimedWaitsRunOutAtTheStepsTimeOut) {
  const struct {
    const char* name;
    const wchar_t* mode;
    std::string faults;
    Lines lines;
  } cases[] = {
      {"load question",
       L"1",
       "dialog_never_comes=question\n",
       {L"1 Загрузка изменений (Учёт)", L"2! Истекло время ожидания"}},
      {"merge window",
       L"2",
       "dialog_never_comes=merging\n",
       {L"1 Объединение (Учёт)", L"2 Анализ изменений", L"2 Установка параметров объединения",
        L"2 Загрузка изменений", L"2! Истекло время ожидания"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = MakeBase(L"Учёт", L"4.12");
    Faults(c.faults);
    Configurator& configurator = Start(base);
    BaseRun run = RunOf(configurator, L"Учёт", L"", newConfiguration);
    run.timeouts.loadQuestionSeconds = 1;
    run.timeouts.mergeWindowSeconds = 1;
    RecordingLog log;
    EXPECT_FALSE(RunUpdateStep(UpdateParams(c.mode), run, log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(log.progressMaximum, 1);
    ASSERT_FALSE(log.statusTexts.empty());
    EXPECT_EQ(log.statusTexts.back(), L"");
    EXPECT_TRUE(configurator.Running());
    End(configurator);
    EXPECT_TRUE(Events(L"configuration.replaced").empty());
    EXPECT_EQ(ReleaseOf(base), L"4.12");
  }
}

// A dialog of the Configurator that stops answering: the fill that gets no answer is a failure,
// with the step's own line, and the run stops there.
TEST_F(UpdateStep, DialogThatStopsAnsweringEndsTheRunWithTheStepsLine) {
  const struct {
    const char* name;
    const wchar_t* mode;
    std::string faults;
    Lines lines;
  } cases[] = {
      {"file dialog",
       L"1",
       "dialog_hangs=open_file\n",
       {L"1 Загрузка изменений (Учёт)", L"2! Ошибка установки пути до новой базы"}},
      {"merge window",
       L"2",
       "dialog_hangs=merge\n",
       {L"1 Объединение (Учёт)", L"2 Анализ изменений", L"2 Установка параметров объединения",
        L"2! Ошибка установки переключателя \"Текущая конфигурация\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring base = MakeBase(L"Учёт", L"4.12");
    Faults(c.faults);
    Configurator& configurator = Start(base);
    BaseRun run = RunOf(configurator, L"Учёт", L"", newConfiguration);
    run.timeouts.answerMs = 300;
    RecordingLog log;
    EXPECT_FALSE(RunUpdateStep(UpdateParams(c.mode), run, log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_FALSE(Events(L"hang").empty());
    End(configurator);
    EXPECT_TRUE(Events(L"merge").empty());
    DeleteFileW(Journal().c_str());
  }
}

TEST_F(UpdateStep, AbortWhileTheRestructuringIsAwaitedSendsNothingMore) {
  const std::wstring base = MakeBase(L"Учёт", L"4.12");
  Faults("dialog_never_comes=restructure\n");
  Configurator& c = Start(base);
  RecordingLog log;
  log.onPass = [&] {
    if (!Events(L"withheld").empty()) log.aborted = true;
  };
  EXPECT_FALSE(RunUpdateStep(UpdateParams(L"1"), RunOf(c, L"Учёт", L"", newConfiguration), log));
  EXPECT_EQ(log.lines, (Lines{L"1 Загрузка изменений (Учёт)", L"2 Сохранение конфигурации"}));
  EXPECT_TRUE(c.Running());
  const auto journal = JournalLines();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().event, L"withheld");
  EXPECT_EQ(journal.back().Field(L"dialog"), L"restructure");
  EXPECT_EQ(ReleaseOf(base), L"4.12");
}

TEST_F(UpdateStep, OtherModesUpdateNothing) {
  RecordingLog log;
  for (const wchar_t* mode : {L"0", L"3", L"", L"x"}) {
    EXPECT_TRUE(RunUpdateStep(UpdateParams(mode), BaseRun{}, log));
  }
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace vedaris::step_tests
