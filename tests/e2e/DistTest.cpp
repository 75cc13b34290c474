// The program of a release archive, unpacked as an administrator would unpack it: started from its
// own folder, with no settings file yet, it shows its main window with the archive's version in the
// title, and closes again when the question about the new settings is answered No, leaving no file
// behind.
//
// tests/dist/dist-test.sh unpacks each archive of `make dist` and runs it with VEDARIS_DIST_PROGRAM
// (the unpacked vedaris.exe), VEDARIS_DIST_VERSION and VEDARIS_DIST_ARCH set; the suites' discovery
// leaves it out.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

class DistTest : public ProgramTest {};

TEST_F(DistTest, UnpackedProgramShowsItsMainWindowAndCloses) {
  const std::wstring program = Environment(L"VEDARIS_DIST_PROGRAM");
  const std::wstring version = Environment(L"VEDARIS_DIST_VERSION");
  const std::wstring arch = Environment(L"VEDARIS_DIST_ARCH");
  ASSERT_FALSE(program.empty() || version.empty())
      << "run by tests/dist/dist-test.sh, which sets VEDARIS_DIST_PROGRAM and VEDARIS_DIST_VERSION";
  const std::wstring folder = FolderPart(program);
  const std::vector<std::wstring> unpacked = FileNamesIn(folder);

  StartProgramAt(program);
  const HWND main = WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(WindowText(main), L"Ведарис v" + version + L" НОВАЯ *");
  Shot(arch);
  ASSERT_TRUE(RequestClose(main));
  const std::optional<std::wstring> question = AnswerMessageBox(L"Выход", IDNO);
  EXPECT_EQ(question, std::optional<std::wstring>(L"Сохранить изменения настроек?"));
  EXPECT_TRUE(WaitForProgramExit());
  EXPECT_EQ(Program().ExitCode(), std::optional<DWORD>(0));
  EXPECT_EQ(FileNamesIn(folder), unpacked) << "the program left a file beside it";
}

}  // namespace
}  // namespace vedaris::e2e
