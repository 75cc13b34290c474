#include "templates/OneCPath.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryFiles.h"
#include "templates/Expander.h"

namespace vedaris {
namespace {

// The registry's answer for %ПУТЬ1С%; every other system value is missing.
class RegisteredOneC : public SystemValues {
 public:
  std::optional<std::wstring> Query(SystemValueKind) override { return std::nullopt; }
  std::wstring ExecutablePath() override { return L"C:\\Vedaris\\vedaris.exe"; }
  std::optional<std::wstring> OneCExecutable() override { return path; }
  std::optional<std::wstring> path;
};

constexpr wchar_t kRegistered[] = L"C:\\1Cv77\\BIN\\1cv7s.exe";
constexpr wchar_t kChosen[] = L"D:\\1C\\1CV7L.EXE";

// The search as the selection window makes it: the process's kind of expander over a registry
// that may name the program, the files, and a dialog answered from a script (exhausted:
// cancelled).
class OneCProgramTest : public testing::Test {
 protected:
  OneCProgramTest() {
    services_.system = &system_;
    files_.Put(kRegistered, "MZ");
    files_.Put(kChosen, "MZ");
    files_.Put(L"D:\\1C\\setup.exe", "MZ");
  }

  std::wstring Find(RegisteredProgram registered) {
    Expander expander(memory_, services_);
    ExpanderOneCProgramServices services(expander, files_, [this]() -> std::optional<std::wstring> {
      ++dialogs_;
      if (answers_.empty()) return std::nullopt;
      std::optional<std::wstring> answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    return FindOneCProgram(services, registered);
  }

  RegisteredOneC system_;
  ExpanderServices services_;
  TemplateMemory memory_;
  MemoryFiles files_;
  std::deque<std::optional<std::wstring>> answers_;
  int dialogs_ = 0;
};

TEST_F(OneCProgramTest, RegisteredProgramElseTheDialogUntilAnExistingOneCProgram) {
  const std::optional<std::wstring> cancel;
  const struct {
    const char* what;
    std::optional<std::wstring> registered;
    std::vector<std::optional<std::wstring>> answers;
    int dialogs;
    std::wstring action;  // what an action runs (TakenAsIs)
    std::wstring window;  // what the selection window starts (MustExist)
  } cases[] = {
      {"registered and there", kRegistered, {}, 0, kRegistered, kRegistered},
      {"registered, not there", L"Z:\\old\\1cv7.exe", {}, 0, L"Z:\\old\\1cv7.exe", L""},
      {"registered as a folder", L"D:\\1C\\", {}, 0, L"D:\\1C\\", L""},
      {"not registered, cancelled", std::nullopt, {}, 1, L"", L""},
      {"registered empty, chosen", L"", {kChosen}, 1, kChosen, kChosen},
      {"another program, then cancelled",
       std::nullopt,
       {L"D:\\1C\\setup.exe", cancel},
       2,
       L"",
       L""},
      {"a missing file, a .com, then a program",
       std::nullopt,
       {L"D:\\1C\\1cv7.exe", L"D:\\1C\\1cv7.com", kChosen},
       3,
       kChosen,
       kChosen},
  };
  for (const auto& c : cases) {
    system_.path = c.registered;
    for (const RegisteredProgram registered :
         {RegisteredProgram::TakenAsIs, RegisteredProgram::MustExist}) {
      const bool action = registered == RegisteredProgram::TakenAsIs;
      answers_.assign(c.answers.begin(), c.answers.end());
      dialogs_ = 0;
      EXPECT_EQ(Find(registered), action ? c.action : c.window)
          << c.what << (action ? ", action" : ", window");
      EXPECT_EQ(dialogs_, c.dialogs) << c.what << (action ? ", action" : ", window");
    }
  }
}

TEST(OneCProgramNames, AOneCProgramIsAnExeWhoseNameBeginsWith1CV7) {
  const struct {
    std::wstring path;
    bool accepted;
  } names[] = {{L"C:\\1C\\BIN\\1cv7s.exe", true}, {L"C:\\1C\\1CV7L.EXE", true},
               {L"C:\\1C\\1cv7.exe", true},       {L"C:\\1C\\setup.exe", false},
               {L"C:\\1C\\1cv7.com", false},      {L"C:\\1CV7\\run.exe", false}};
  for (const auto& n : names) EXPECT_EQ(LooksLikeOneCExecutable(n.path), n.accepted) << n.accepted;
}

}  // namespace
}  // namespace vedaris
