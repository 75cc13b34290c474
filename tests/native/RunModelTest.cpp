#include "execution/RunModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vedaris {
namespace {

// A message loop whose "messages" are callbacks the test queues; it counts how often the model
// slept on it.
class ScriptedPump : public MessagePump {
 public:
  void ProcessPending() override {
    ++processed;
    if (onProcess) onProcess();
  }
  void WaitForMessage() override { ++waits; }
  std::function<void()> onProcess;
  int processed = 0;
  int waits = 0;
};

class RunModelTest : public ::testing::Test {
 protected:
  RunControl control;
  ScriptedPump pump;
  RunModel model{control, pump};

  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const StepLine& line : model.Lines()) texts.push_back(line.text);
    return texts;
  }
  const StepLine& Line(const std::wstring& text) const {
    for (const StepLine& line : model.Lines()) {
      if (line.text == text) return line;
    }
    throw std::runtime_error("no such line");
  }
};

TEST_F(RunModelTest, StepLinesFormThreeLevelTreeAndMarkEarlierLinesDone) {
  model.AddStepLine(0, L"A", 16);
  model.AddStepLine(1, L"a1", -1);
  model.AddStepLine(2, L"x", -1);
  model.AddStepLine(2, L"y", -5);
  model.AddStepLine(1, L"a2", 17);
  model.AddStepLine(3, L"ignored", -1);
  model.AddStepLine(0, L"B", -1);
  model.AddStepLine(2, L"z", -1);  // no current step line: a top-level line

  struct Expected {
    const wchar_t* text;
    const wchar_t* parent;  // nullptr: top-level
    int depth, image;
    bool done, expanded;
  };
  const Expected expected[] = {
      {L"A", nullptr, 0, 16, true, true},   {L"a1", L"A", 1, 24, true, true},
      {L"x", L"a1", 2, 25, true, false},    {L"y", L"a1", 2, 25, true, false},
      {L"a2", L"A", 1, 17, true, false},    {L"B", nullptr, 0, -1, false, false},
      {L"z", nullptr, 0, 25, false, false},
  };
  ASSERT_EQ(model.Lines().size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << "line " << static_cast<int>(e.text[0]));
    const StepLine& line = Line(e.text);
    EXPECT_EQ(line.depth, e.depth);
    EXPECT_EQ(line.image, e.image);
    EXPECT_EQ(line.done, e.done);
    EXPECT_EQ(line.expanded, e.expanded);
    if (e.parent) {
      ASSERT_NE(line.parent, StepLine::kNoParent);
      EXPECT_EQ(model.Lines()[line.parent].text, e.parent);
    } else {
      EXPECT_EQ(line.parent, StepLine::kNoParent);
    }
  }
  EXPECT_EQ(model.TopLines().size(), 3u);
}

TEST_F(RunModelTest, LevelTwoLineMarksOnlyThePreviousSubStepDone) {
  model.AddStepLine(0, L"A");
  model.AddStepLine(1, L"a");
  model.AddStepLine(2, L"x");
  model.AddStepLine(2, L"y");
  EXPECT_TRUE(Line(L"x").done);
  EXPECT_FALSE(Line(L"y").done);
  EXPECT_FALSE(Line(L"a").done);
  EXPECT_FALSE(Line(L"A").done);
}

TEST_F(RunModelTest, FailuresWriteFailureLineAndFatalOnesAbortTheRun) {
  control.SetState(RunState::Running);
  model.AddStepLine(0, L"Копирование файлов");
  model.AddStepLine(1, L"Копирование в D:\\");
  model.ReportFailure(2, L"Файл не найден: C:\\", false);
  EXPECT_EQ(Line(L"Файл не найден: C:\\").image, kImageFailure);
  EXPECT_EQ(control.State(), RunState::Running);
  EXPECT_EQ(model.ButtonCaption(), L"Отмена");

  model.ReportFailure(1, L"Не указаны файлы для копирования", true);
  EXPECT_EQ(Texts().back(), L"Выполнение прервано из-за ошибок!");
  EXPECT_EQ(model.Lines().back().image, kImageAborted);
  EXPECT_EQ(Line(L"Не указаны файлы для копирования").image, kImageFailure);
  EXPECT_TRUE(Line(L"Копирование файлов").done);
  EXPECT_TRUE(Line(L"Не указаны файлы для копирования").done);
  EXPECT_EQ(control.State(), RunState::Aborted);
  EXPECT_EQ(model.ButtonCaption(), L"Закрыть");
  EXPECT_TRUE(model.PausePoint());
}

// Whichever abort came first tells a failure from a person: a fatal failure reported while the
// run stops on a person's abort does not make it the failure's.
TEST_F(RunModelTest, FailedFatallyOnlyWhenAFailureEndedTheRun) {
  control.SetState(RunState::Running);
  model.ReportFailure(2, L"не фатальная", false);
  EXPECT_FALSE(model.FailedFatally());
  model.ReportFailure(2, L"фатальная", true);
  EXPECT_TRUE(model.FailedFatally());

  model.Reset();
  control.SetState(RunState::Running);
  ASSERT_TRUE(model.BeginAbortQuestion());
  model.AnswerAbortQuestion(true, false);
  model.ReportFailure(2, L"фатальная после отмены", true);
  EXPECT_FALSE(model.FailedFatally());
  EXPECT_TRUE(model.Aborted());
}

TEST_F(RunModelTest, FinishedOrAbortedStateIsNeverSetBack) {
  const RunState terminal[] = {RunState::Finished, RunState::Aborted};
  for (RunState end : terminal) {
    control.Reset();
    control.SetState(RunState::Running);
    control.SetState(end);
    for (RunState other : {RunState::Idle, RunState::Paused, RunState::Running}) {
      control.SetState(other);
      EXPECT_EQ(control.State(), end);
    }
  }
}

TEST_F(RunModelTest, CaptionShowsStateAndCounterBeforeTheLastAction) {
  struct Case {
    RunState state;
    int number, count;
    const wchar_t* caption;
  };
  const Case cases[] = {
      {RunState::Running, 2, 5, L"Выполнение действий..."},
      {RunState::Paused, 2, 5, L"Выполнение действий... 2/5 [ПАУЗА]"},
      {RunState::Paused, 5, 5, L"Выполнение действий... [ПАУЗА]"},
      {RunState::Paused, 1, 1, L"Выполнение действий... [ПАУЗА]"},
      {RunState::Finished, 1, 1, L"Выполнение действий... [ЗАВЕРШЕНО]"},
      {RunState::Aborted, 3, 5, L"Выполнение действий... 3/5 [ПРЕРВАНО]"},
      {RunState::Aborted, 6, 5, L"Выполнение действий... [ПРЕРВАНО]"},
      {RunState::Idle, 1, 1, L"Выполнение действий..."},
  };
  for (const Case& c : cases) {
    control.Reset();
    control.SetState(c.state);
    control.SetJobNumber(c.number);
    control.SetJobCount(c.count);
    EXPECT_EQ(model.Caption(), c.caption);
  }
}

TEST_F(RunModelTest, SingleActionEndsWithFinishedLineAndCloseButton) {
  ActionParams action({L"ТипДействия=1"});
  int runs = 0;
  model.RunActions(JobList::One(action), [&](const ActionParams& a) {
    EXPECT_EQ(&a, &action);
    ++runs;
    model.AddStepLine(0, L"Копирование файлов");
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Копирование файлов", L"Выполнение завершено"}));
  EXPECT_EQ(model.Lines().back().image, kImageDone);
  EXPECT_TRUE(model.Lines().front().done);
  EXPECT_EQ(control.State(), RunState::Finished);
  EXPECT_EQ(model.Caption(), L"Выполнение действий... [ЗАВЕРШЕНО]");
  model.TimerTick();
  EXPECT_EQ(model.ButtonCaption(), L"Закрыть");
  EXPECT_FALSE(model.RunInProgress());
  EXPECT_FALSE(model.BeginAbortQuestion());  // Button1 now closes the window
}

TEST_F(RunModelTest, ListRunsInOrderAndFinishesOnceAfterTheLast) {
  ActionParams a({L"N=1"}), b({L"N=2"}), c({L"N=3"});
  JobList jobs;
  jobs.entries = {{L"a", &a}, {L"b", &b}, {L"c", &c}};
  std::vector<std::wstring> ran;
  model.RunActions(jobs, [&](const ActionParams& p) {
    ran.push_back(p.Value(L"N"));
    EXPECT_EQ(control.JobCount(), 3);
    model.AddStepLine(0, L"action " + p.Value(L"N"));
  });
  EXPECT_EQ(ran, (std::vector<std::wstring>{L"1", L"2", L"3"}));
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"action 1", L"action 2", L"action 3",
                                                L"Выполнение завершено"}));
  EXPECT_EQ(control.State(), RunState::Finished);
}

TEST_F(RunModelTest, FatalFailureLeavesTheRestOfTheListUnrun) {
  ActionParams a({L"N=1"}), b({L"N=2"});
  JobList jobs;
  jobs.entries = {{L"a", &a}, {L"b", &b}};
  int runs = 0;
  model.RunActions(jobs, [&](const ActionParams&) {
    ++runs;
    model.AddStepLine(0, L"Запуск приложения");
    model.ReportFailure(1, L"Не найден путь до 1С:Предприятие", true);
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Texts().back(), L"Выполнение прервано из-за ошибок!");
  EXPECT_EQ(model.Caption(), L"Выполнение действий... [ПРЕРВАНО]");
}

// The abort question during the second of five actions, answered both ways.
TEST_F(RunModelTest, AbortQuestionPausesAndYesAbortsAfterTheActionReturns) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    model.Reset();
    std::vector<ActionParams> actions(5);
    JobList jobs;
    for (auto& a : actions) jobs.entries.push_back({L"x", &a});
    int runs = 0;
    std::wstring pausedCaption;
    bool abortSeen = false;
    model.RunActions(jobs, [&](const ActionParams&) {
      ++runs;
      if (runs != 2) return;
      ASSERT_TRUE(model.BeginAbortQuestion());
      pausedCaption = model.Caption();
      EXPECT_FALSE(model.AnswerAbortQuestion(yes, false));
      abortSeen = model.PausePoint();
    });
    EXPECT_EQ(pausedCaption, L"Выполнение действий... 2/5 [ПАУЗА]");
    EXPECT_EQ(abortSeen, yes);
    if (yes) {
      EXPECT_EQ(runs, 2);
      EXPECT_EQ(Texts().back(), L"Выполнение прервано пользователем");
      EXPECT_EQ(model.Lines().back().image, kImageAborted);
      EXPECT_EQ(model.Caption(), L"Выполнение действий... 3/5 [ПРЕРВАНО]");
    } else {
      EXPECT_EQ(runs, 5);
      EXPECT_EQ(Texts().back(), L"Выполнение завершено");
    }
  }
}

TEST_F(RunModelTest, CloseConfirmedDuringTheRunWaitsForTheRunToStop) {
  ActionParams action;
  bool closeNow = true;
  model.RunActions(JobList::One(action), [&](const ActionParams&) {
    ASSERT_TRUE(model.BeginAbortQuestion());
    closeNow = model.AnswerAbortQuestion(true, true);
  });
  EXPECT_FALSE(closeNow);
  EXPECT_TRUE(model.CloseWhenRunEnds());
  EXPECT_EQ(control.State(), RunState::Aborted);
  EXPECT_TRUE(model.Lines().empty());  // a confirmed close writes no line
  EXPECT_FALSE(model.BeginAbortQuestion());
}

TEST_F(RunModelTest, CloseRefusedKeepsTheRunGoing) {
  control.SetState(RunState::Running);
  ASSERT_TRUE(model.BeginAbortQuestion());
  EXPECT_EQ(control.State(), RunState::Paused);
  EXPECT_FALSE(model.AnswerAbortQuestion(false, true));
  EXPECT_EQ(control.State(), RunState::Running);
  EXPECT_FALSE(model.MayCollapse());
  EXPECT_TRUE(model.KeepFocusOnButton());
}

TEST_F(RunModelTest, PausePointSleepsOnTheQueueUntilTheQuestionIsAnswered) {
  struct Case {
    RunState answer;
    bool aborted;
  };
  for (Case c : {Case{RunState::Running, false}, Case{RunState::Aborted, true}}) {
    control.Reset();
    control.SetState(RunState::Paused);
    pump.processed = pump.waits = 0;
    pump.onProcess = [&] {
      if (pump.processed == 3) control.SetState(c.answer);
    };
    EXPECT_EQ(model.PausePoint(), c.aborted);
    EXPECT_EQ(pump.processed, 3);
    EXPECT_EQ(pump.waits, 2);  // slept between looks instead of spinning
  }
}

TEST_F(RunModelTest, ActionThatThrowsAbortsTheRunAndPassesTheErrorOn) {
  ActionParams action;
  EXPECT_THROW(model.RunActions(JobList::One(action),
                                [](const ActionParams&) { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(control.State(), RunState::Aborted);
  EXPECT_FALSE(model.RunInProgress());
  EXPECT_FALSE(model.BeginAbortQuestion());
}

TEST_F(RunModelTest, EmptyListFinishesWithoutRunningAnything) {
  int runs = 0;
  model.RunActions(JobList{}, [&](const ActionParams&) { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(control.State(), RunState::Finished);
}

TEST_F(RunModelTest, ProgressClampsAndStartsAgainPastItsMaximum) {
  model.SetProgress(7, 3);
  EXPECT_EQ(model.ProgressPosition(), 3);
  EXPECT_TRUE(model.ProgressVisible());
  model.SetProgress(0, 2);
  std::vector<int> positions;
  for (int i = 0; i < 4; ++i) {
    model.StepProgress();
    positions.push_back(model.ProgressPosition());
  }
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 1, 2}));
  model.SetProgress(0, 0);
  model.StepProgress();
  EXPECT_EQ(model.ProgressPosition(), 0);
  model.EraseProgress();
  EXPECT_FALSE(model.ProgressVisible());
  model.SetProgress(1, 5);
  model.RedrawStatus();
  EXPECT_FALSE(model.ProgressVisible());
}

TEST_F(RunModelTest, WaitElapsedCountsTimerTicksExactly) {
  model.ResetWaitElapsed();
  for (int i = 0; i < 600; ++i) model.TimerTick();
  EXPECT_GE(model.WaitElapsed(), 60.0);
  model.ResetWaitElapsed();
  EXPECT_EQ(model.WaitElapsed(), 0.0);
}

TEST(RunModelDrawing, FontByDepthAndStatusIconByImageAndDone) {
  struct Style {
    int depth, points;
    bool bold;
    int grey;
  };
  for (Style s : {Style{0, 9, true, 0}, Style{1, 8, false, 0}, Style{2, 7, false, 128},
                  Style{3, 7, false, 128}}) {
    const StepLineStyle style = StyleOfLine(s.depth);
    EXPECT_STREQ(style.font, L"Verdana");
    EXPECT_EQ(style.points, s.points);
    EXPECT_EQ(style.bold, s.bold);
    EXPECT_EQ(style.red, s.grey);
    EXPECT_EQ(style.green, s.grey);
    EXPECT_EQ(style.blue, s.grey);
  }
  struct Icon {
    int image;
    bool done;
    int icon;
  };
  for (Icon c : {Icon{-1, false, 27}, Icon{24, true, 26}, Icon{26, false, -1}, Icon{28, true, -1},
                 Icon{29, false, -1}, Icon{16, false, 27}}) {
    StepLine line;
    line.image = c.image;
    line.done = c.done;
    EXPECT_EQ(StatusIconOf(line), c.icon) << c.image;
  }
}

}  // namespace
}  // namespace vedaris
