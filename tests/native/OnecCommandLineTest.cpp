#include <gtest/gtest.h>

#include "tools/onec/portable/OnecCommandLine.h"

namespace vedaris::onec {
namespace {

struct ParseCase {
  const wchar_t* arguments;
  Mode mode;
  const wchar_t* baseDir;   // nullptr: no /d
  const wchar_t* user;      // nullptr: no /n
  const wchar_t* password;  // nullptr: no /p
  bool exclusive;
};

TEST(OnecCommandLine, ReadsTheWordsAndSwitchesOfEveryCaller) {
  const ParseCase cases[] = {
      // Configurator run of an action: the path ends with "\" right before the closing quote.
      {L" config /d\"C:\\Bases\\Торговля\\\"", Mode::Config, L"C:\\Bases\\Торговля\\", nullptr,
       nullptr, false},
      {L" enterprise /d\"D:\\Учёт 2024\\\" /nИванов /pсекрет", Mode::Enterprise, L"D:\\Учёт 2024\\",
       L"Иванов", L"секрет", false},
      // A user name with blanks stays whole; an empty password still counts as given.
      {L" monitor /d\"C:\\B\\\" /nИванов И.И. /p", Mode::Monitor, L"C:\\B\\", L"Иванов И.И.", L"",
       false},
      // The selection window's form: capitals, /M, /D.
      {L" ENTERPRISE /M /D\"C:\\Bases\\Shop\\\"", Mode::Enterprise, L"C:\\Bases\\Shop\\", nullptr,
       nullptr, true},
      {L" CONFIG /D\"C:\\Bases\\Shop\\\"", Mode::Config, L"C:\\Bases\\Shop\\", nullptr, nullptr,
       false},
      {L"CoNfIg /dC:\\Bases\\Shop\\ /nAdmin", Mode::Config, L"C:\\Bases\\Shop\\", L"Admin", nullptr,
       false},
      // A password may hold blanks and quotes; it ends only at a new switch.
      {L" config /d\"C:\\B\\\" /nA /pa b\"c /M", Mode::Config, L"C:\\B\\", L"A", L"a b\"c", true},
      {L"", Mode::None, nullptr, nullptr, nullptr, false},
      {L" /d\"C:\\B\\\"", Mode::None, L"C:\\B\\", nullptr, nullptr, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.hasBaseDir, c.baseDir != nullptr);
    if (c.baseDir) {
      EXPECT_EQ(line.baseDir, c.baseDir);
    }
    EXPECT_EQ(line.hasUser, c.user != nullptr);
    if (c.user) {
      EXPECT_EQ(line.user, c.user);
    }
    EXPECT_EQ(line.hasPassword, c.password != nullptr);
    if (c.password) {
      EXPECT_EQ(line.password, c.password);
    }
    EXPECT_EQ(line.exclusive, c.exclusive);
  }
}

TEST(OnecCommandLine, KeepsWhatItDoesNotKnowForTheJournal) {
  const CommandLine line = ParseCommandLine(L" config /x \"C:\\B\\\" extra");
  EXPECT_EQ(line.mode, Mode::Config);
  EXPECT_EQ(line.unknown, (std::vector<std::wstring>{L"/x", L"\"C:\\B\\\"", L"extra"}));
}

TEST(OnecCommandLine, ArgumentsFollowTheProgramNameQuotedOrNot) {
  EXPECT_EQ(ArgumentsPart(L"\"C:\\Program Files\\1Cv77\\BIN\\1cv7.exe\" config /d\"C:\\B\\\""),
            L" config /d\"C:\\B\\\"");
  // The launcher puts the parameters right after the closing quote.
  EXPECT_EQ(ArgumentsPart(L"\"C:\\1C\\1cv7.exe\"config"), L"config");
  EXPECT_EQ(ArgumentsPart(L"C:\\1C\\1cv7.exe CONFIG /D\"C:\\B\\\""), L" CONFIG /D\"C:\\B\\\"");
  EXPECT_EQ(ArgumentsPart(L"1cv7.exe"), L"");
}

TEST(OnecCommandLine, MasksEveryPasswordAndNothingElse) {
  const struct {
    const wchar_t* raw;
    const wchar_t* masked;
  } cases[] = {
      {L"\"C:\\1C\\1cv7.exe\" config /d\"C:\\B\\\" /nИванов /pсекрет",
       L"\"C:\\1C\\1cv7.exe\" config /d\"C:\\B\\\" /nИванов /p***"},
      {L"\"C:\\1C\\1cv7.exe\" config /d\"C:\\B\\\" /nA /p",
       L"\"C:\\1C\\1cv7.exe\" config /d\"C:\\B\\\" /nA /p***"},
      {L"\"C:\\1C\\1cv7.exe\" enterprise /P top secret /M /pagain",
       L"\"C:\\1C\\1cv7.exe\" enterprise /P*** /M /p***"},
      // A "/p" inside the quoted base path belongs to the path, not a password.
      {L"1cv7.exe config /d\"C:\\x /pub\\\"", L"1cv7.exe config /d\"C:\\x /pub\\\""},
      // The program's own folder may look like a switch.
      {L"\"C:\\a /pX\\1cv7.exe\" config", L"\"C:\\a /pX\\1cv7.exe\" config"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(MaskPassword(c.raw), c.masked);
  }
}

}  // namespace
}  // namespace vedaris::onec
