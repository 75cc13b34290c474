#include "execution/Unattended.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution/RunModel.h"

namespace vedaris {
namespace {

class NoPump : public MessagePump {
 public:
  void ProcessPending() override {}
  void WaitForMessage() override {}
};

std::vector<std::wstring> Texts(const RunModel& model) {
  std::vector<std::wstring> texts;
  for (const StepLine& line : model.Lines())
    texts.push_back(std::to_wstring(line.level) + L" " + line.text);
  return texts;
}

// Without a person the report update takes every report of the list, as its dialog offers them
// all ticked (service.exe last), and skips a base that holds a later release, as "Нет" does; each
// answer is a line of the log.
TEST(UnattendedReportUser, TakesEveryReportAndAnswersNoToANewerRelease) {
  RunControl control;
  NoPump pump;
  RunModel model(control, pump);
  control.SetState(RunState::Running);
  UnattendedReportUser user(model);
  ReportUpdate update;
  update.reports = {{L"rep1.exe", L"Баланс"}, {L"rep2.exe", L"Отчет о прибылях"}};

  const std::optional<ReportSelection> chosen = user.ChooseReports(update);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->files, L"rep1.exe;rep2.exe;service.exe");
  EXPECT_EQ(chosen->count, 3);
  EXPECT_EQ(user.AskNewerRelease(L"Склад"), NewerReleaseAnswer::No);
  EXPECT_EQ(Texts(model), (std::vector<std::wstring>{
                              L"2 Отчеты выбраны без участия пользователя: все отчеты списка (2)",
                              std::wstring(L"2 ") + kNewerReleaseAnsweredNo,
                          }));
  EXPECT_FALSE(model.Aborted());
}

}  // namespace
}  // namespace vedaris
