#include "templates/win/SystemValues.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/Text.h"
#include "platform/MemoryRegistry.h"

namespace vedaris {
namespace {

// GetTempPathW takes the folder from TMP; the test sets it and puts it back.
class TmpVariable {
 public:
  TmpVariable() {
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(L"TMP", buffer, 4096);
    had_ = length > 0 && length < 4096;
    if (had_) old_.assign(buffer, length);
  }
  ~TmpVariable() { SetEnvironmentVariableW(L"TMP", had_ ? old_.c_str() : nullptr); }
  void Set(const std::wstring& value) { SetEnvironmentVariableW(L"TMP", value.c_str()); }

 private:
  bool had_ = false;
  std::wstring old_;
};

TEST(WinSystemValuesTest, ValuesMustFitTheBufferWithTheirTerminatingZero) {
  MemoryRegistry registry;
  WinSystemValues values(registry);
  TmpVariable tmp;
  // The system adds the final "\": 126 characters and the separator make 127.
  const std::wstring fits = L"C:\\" + std::wstring(123, L't');
  tmp.Set(fits);
  EXPECT_EQ(values.Query(SystemValueKind::TempFolder), fits + L"\\");
  tmp.Set(fits + L"x");
  EXPECT_EQ(values.Query(SystemValueKind::TempFolder), std::nullopt);
}

TEST(WinSystemValuesTest, AnswersEveryQueryOnThisMachine) {
  MemoryRegistry registry;
  WinSystemValues values(registry);
  for (SystemValueKind kind :
       {SystemValueKind::TempFolder, SystemValueKind::SystemFolder, SystemValueKind::WindowsFolder,
        SystemValueKind::UserName, SystemValueKind::ComputerName}) {
    const std::optional<std::wstring> value = values.Query(kind);
    ASSERT_TRUE(value.has_value()) << static_cast<int>(kind);
    EXPECT_FALSE(value->empty()) << static_cast<int>(kind);
  }
  EXPECT_EQ(values.Query(SystemValueKind::TempFolder)->back(), L'\\');
  EXPECT_NE(values.Query(SystemValueKind::WindowsFolder)->back(), L'\\');
  EXPECT_TRUE(EqualsNoCase(FileNamePart(values.ExecutablePath()), L"win_tests.exe"));
  EXPECT_EQ(values.OneCExecutable(), std::nullopt);
  registry.PutString(RegistryRoot::LocalMachine, L"Software\\1C\\1Cv7\\7.7\\1С:Предприятие 7.7",
                     L"1CPath", L"C:\\1Cv77\\BIN\\1cv7s.exe");
  EXPECT_EQ(values.OneCExecutable(), L"C:\\1Cv77\\BIN\\1cv7s.exe");
}

TEST(WinConfigurationReaderTest, MissingFileHasNeitherNameNorRelease) {
  WinConfigurationReader reader;
  const CfgInfo info = reader.ReadCfgInfo(L"C:\\no such folder\\1cv7.md");
  EXPECT_EQ(info.name, L"");
  EXPECT_EQ(info.release, L"");
}

}  // namespace
}  // namespace vedaris
