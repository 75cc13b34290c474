// Closing the stand-in's Configurator as the Configurator run does after a base's steps: one that
// closes ends without a line; one that asks a question of its own on its close, or holds the close
// while one of its dialogs is open, gets the line "Конфигуратор не завершает работу" and is waited
// for until the person at the screen answers it or aborts the run.

#include <functional>

#include "ConfiguratorStepFixture.h"
#include "tools/onec/portable/OnecMenu.h"

namespace vedaris::step_tests {
namespace {

using Lines = std::vector<std::wstring>;

constexpr const wchar_t* kNotClosing = L"2? Конфигуратор не завершает работу";

class ConfiguratorClose : public StepTest {
 protected:
  static ConfiguratorTimeouts Short() {
    ConfiguratorTimeouts timeouts;
    timeouts.closeSeconds = 1;
    return timeouts;
  }
};

// What the person does once the line is there.
enum class Person { kNothingNeeded, kAnswersYes, kAnswersNoThenAborts, kClosesTheDialog, kAborts };

TEST_F(ConfiguratorClose, ConfiguratorThatDoesNotEndIsReportedAndWaitedFor) {
  const struct {
    const char* name;
    std::string faults;
    bool dialogOpen;  // the save dialog is open when the close comes
    Person person;
    Lines lines;
    bool ended;  // the wait ended with the process (else with the abort)
  } cases[] = {
      {"closes", "", false, Person::kNothingNeeded, {}, true},
      {"question answered Yes",
       "close_question=1\n",
       false,
       Person::kAnswersYes,
       {kNotClosing},
       true},
      {"question answered No",
       "close_question=1\n",
       false,
       Person::kAnswersNoThenAborts,
       {kNotClosing},
       false},
      {"dialog closed", "", true, Person::kClosesTheDialog, {kNotClosing}, true},
      {"dialog left open", "", true, Person::kAborts, {kNotClosing}, false},
  };
  const std::wstring base = MakeBase(L"База");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    Configurator& configurator = Start(base);
    HWND dialog = nullptr;
    if (c.dialogOpen) {
      PostMessageW(configurator.mainWindow, WM_COMMAND, onec::kCmdSaveData, 0);
      for (int i = 0; i < 400 && !dialog; ++i) {
        dialog = FindWindowTitled(L"Сохранение данных");
        if (!dialog) Sleep(50);
      }
      ASSERT_NE(dialog, nullptr);
    }
    RecordingLog log;
    bool acted = false;
    bool askedAgain = false;
    log.onPass = [&] {
      if (log.lines.empty()) return;
      // The line is there and the run still waits: the person acts, once.
      const HWND question = FindWindowTitled(L"Конфигуратор");
      switch (c.person) {
        case Person::kNothingNeeded:
          break;
        case Person::kAnswersYes:
          if (!acted && question) acted = PostMessageW(question, WM_COMMAND, IDYES, 0);
          break;
        case Person::kAnswersNoThenAborts:
          if (!acted && question) {
            acted = PostMessageW(question, WM_COMMAND, IDNO, 0);
          } else if (acted && !Events(L"close.cancelled").empty()) {
            askedAgain = true;
            log.aborted = true;
          }
          break;
        case Person::kClosesTheDialog:
          if (!acted) acted = PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
          break;
        case Person::kAborts:
          log.aborted = true;
          break;
      }
    };
    EXPECT_EQ(CloseConfigurator(log, configurator.mainWindow, configurator.process.Get(), Short()),
              c.ended);
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(configurator.Running(), !c.ended);
    EXPECT_EQ(log.statusTexts.empty() ? L"" : log.statusTexts.back(), L"");
    if (c.person == Person::kAnswersNoThenAborts) {
      EXPECT_TRUE(askedAgain);
    }
    if (c.dialogOpen) {
      EXPECT_FALSE(Events(L"close.held").empty());
    }
    if (!c.ended) End(configurator);
    DeleteFileW(Journal().c_str());
  }
}

}  // namespace
}  // namespace vedaris::step_tests
