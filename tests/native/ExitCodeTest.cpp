#include "execution/ExitCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "execution/RunModel.h"

namespace vedaris {

void PrintTo(const RunOutcome& outcome, std::ostream* out) {
  const char* ends[] = {"finished", "fatal failure", "person"};
  *out << "{" << ends[static_cast<int>(outcome.end)] << ", " << outcome.failureLines
       << " failure lines" << (outcome.logUnwritable ? ", log unwritable" : "") << "}";
}

namespace {

TEST(ExitCode, FollowsHowTheRunEnded) {
  struct Case {
    RunOutcome outcome;
    int code;
  };
  const Case cases[] = {
      {{RunEnd::Finished, 0, false}, 0},         {{RunEnd::Finished, 1, false}, 1},
      {{RunEnd::Finished, 7, false}, 1},         {{RunEnd::Finished, 0, true}, 1},
      {{RunEnd::AbortedByFailure, 0, false}, 2}, {{RunEnd::AbortedByFailure, 3, true}, 2},
      {{RunEnd::AbortedByPerson, 0, false}, 3},  {{RunEnd::AbortedByPerson, 2, true}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitCodeOf(c.outcome), c.code) << testing::PrintToString(c.outcome);
  EXPECT_EQ(kExitNothingRun, 4);
  EXPECT_EQ(kExitAnotherRun, 5);
}

class NoPump : public MessagePump {
 public:
  void ProcessPending() override {
    if (onProcess) onProcess();
  }
  void WaitForMessage() override {}
  std::function<void()> onProcess;
};

class OutcomeTest : public ::testing::Test {
 protected:
  // Runs one action whose steps are `steps`, on a fresh model.
  RunOutcome Run(const std::function<void()>& steps) {
    model.Reset();
    const ActionParams action({L"ТипДействия=1"});
    try {
      model.RunActions(JobList::One(action), [&](const ActionParams&) { steps(); });
    } catch (const std::runtime_error&) {
      // The window reports an action that stopped on an error as an abort by errors.
      model.AddStepLine(0, kRunAbortedByErrorsLine, kImageAborted);
    }
    return OutcomeOf(model);
  }
  void PersonAborts(bool closing = false) {
    model.BeginAbortQuestion();
    model.AnswerAbortQuestion(true, closing);
  }

  RunControl control;
  NoPump pump;
  RunModel model{control, pump};
};

TEST_F(OutcomeTest, TellsFinishedFatalAndPersonApartAndCountsNonFatalFailures) {
  EXPECT_EQ(Run([&] { model.AddStepLine(0, L"Копирование файлов"); }),
            (RunOutcome{RunEnd::Finished, 0, false}));
  EXPECT_EQ(Run([&] {
              model.AddStepLine(0, L"Запуск конфигуратора");
              model.ReportFailure(1, L"Файл C:\\B2\\1cv7.md не найден", false);
              model.ReportFailure(1, L"Файл C:\\B3\\1cv7.md не найден", false);
            }),
            (RunOutcome{RunEnd::Finished, 2, false}));
  // The fatal failure's own line is not one of the failures that let the run go on.
  EXPECT_EQ(Run([&] {
              model.ReportFailure(1, L"Файл C:\\B2\\1cv7.md не найден", false);
              model.ReportFailure(2, L"Закройте запущенные конфигураторы!", true);
            }),
            (RunOutcome{RunEnd::AbortedByFailure, 1, false}));
  EXPECT_EQ(Run([&] { throw std::runtime_error("stopped"); }),
            (RunOutcome{RunEnd::AbortedByFailure, 0, false}));
  EXPECT_EQ(Run([&] { PersonAborts(); }), (RunOutcome{RunEnd::AbortedByPerson, 0, false}));
  // A close the person confirmed writes no line.
  EXPECT_EQ(Run([&] { PersonAborts(true); }), (RunOutcome{RunEnd::AbortedByPerson, 0, false}));
}

TEST_F(OutcomeTest, TheFirstAbortDecides) {
  // The person presses Отмена; the step then stops on a failure it reports as fatal.
  EXPECT_EQ(Run([&] {
              PersonAborts();
              model.ReportFailure(2, L"Истекло время ожидания", true);
            }).end,
            RunEnd::AbortedByPerson);
  EXPECT_EQ(Run([&] {
              model.ReportFailure(2, L"Истекло время ожидания", true);
              PersonAborts();
            }).end,
            RunEnd::AbortedByFailure);
}

TEST(ExitCode, FinalStateSpeaksTheExecutionLogsWords) {
  struct Case {
    RunOutcome outcome;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{RunEnd::Finished, 0, false}, L"Выполнение завершено"},
      {{RunEnd::Finished, 0, true}, L"Выполнение завершено"},
      {{RunEnd::Finished, 3, false}, L"Выполнение завершено, строк с ошибками: 3"},
      {{RunEnd::AbortedByFailure, 1, false}, L"Выполнение прервано из-за ошибок!"},
      {{RunEnd::AbortedByPerson, 0, false}, L"Выполнение прервано пользователем"},
  };
  for (const Case& c : cases) EXPECT_EQ(FinalStateText(c.outcome), c.text);
}

}  // namespace
}  // namespace vedaris
