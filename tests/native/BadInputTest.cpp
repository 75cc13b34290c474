// Outside input at its worst: each reader gives its documented answer and nothing breaks.

#include <gtest/gtest.h>

#include <map>

#include "app/Settings.h"
#include "bases/CfgReader.h"
#include "core/CommaList.h"
#include "core/Cp1251.h"
#include "core/Error.h"
#include "core/SettingsFile.h"
#include "execution/ReportUpdate.h"
#include "platform/FakeDataProtection.h"

namespace vedaris {
namespace {

std::string Bytes(std::wstring_view text) {
  return EncodeCp1251(text);
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return bytes;
}

TEST(BadInput, SettingsFileWithAHugeValueOrANulByteStillLoads) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::wstring> params;  // of the one action
  };
  const std::string head = Bytes(L"[ДЕЙСТВИЯ]\r\nД=Имя\r\n[Д]\r\n");
  const Case cases[] = {
      {"a 5 MB value is cut, the lines after it are read",
       head + "k=" + std::string(5'000'000, 'x') + Bytes(L"\r\nТипДействия=1\r\n"),
       {L"k=" + std::wstring(SettingsFile::kMaxValueLength, L'x'), L"ТипДействия=1"}},
      {"a NUL byte ends the text of its line only",
       head + std::string("k=ab\0cd\r\nl=2\r\n", 14),
       {L"k=ab", L"l=2"}},
      {"a NUL byte inside a key", head + Bytes(L"Ти") + std::string("\0x=1\r\n", 6), {L"Ти="}},
  };
  for (const Case& c : cases) {
    std::vector<Action> actions;
    ASSERT_TRUE(ParseActions(c.file, actions)) << c.what;
    ASSERT_EQ(actions.size(), 1u) << c.what;
    EXPECT_EQ(actions[0].name, L"Имя") << c.what;
    EXPECT_EQ(actions[0].params.Lines(), c.params) << c.what;
  }
  // Binary garbage is a file of the wrong format, not a crash.
  std::vector<Action> actions;
  EXPECT_FALSE(ParseActions(RandomBytes(100'000, 7), actions));
}

TEST(BadInput, RandomBytesAsAConfigurationFile) {
  // Without the marker the configuration is the basic one; a marker across two chunks counts for
  // neither, and one with nothing after it gives no name.
  std::string random = RandomBytes(300'000, 11);
  MemoryByteStream plain(random);
  const CfgInfo info = ReadCfgInfo(plain);
  EXPECT_EQ(info.name, kBasicCfgName);
  EXPECT_EQ(info.release, L"");

  random.replace(2048 - 5, 15, "MainDataContDef");
  MemoryByteStream straddling(random);
  EXPECT_EQ(ReadCfgInfo(straddling).name, kBasicCfgName);

  MemoryByteStream cutShort(random.substr(0, 4096) + "MainDataContDef{\"1\",\"");
  const CfgInfo cut = ReadCfgInfo(cutShort);
  EXPECT_EQ(cut.name, L"");
  EXPECT_EQ(cut.release, L"");
}

class UpdateFolder : public ReportFiles {
 public:
  std::map<std::wstring, std::string> files;
  bool FolderExists(const std::wstring& path) const override { return path.starts_with(L"C:\\U"); }
  bool FileExists(const std::wstring& path) const override { return files.count(path) > 0; }
  std::string ReadFile(const std::wstring& path) const override { return files.at(path); }
  void WriteFile(const std::wstring& path, std::string_view bytes) override {
    files[path] = std::string(bytes);
  }
};

TEST(BadInput, BinaryReportListOfAnUpdateFolder) {
  UpdateFolder folder;
  folder.files[L"C:\\U\\ver.id"] = "0641009\r\n";
  std::string binary = RandomBytes(20'000, 3);
  for (char& b : binary) {
    if (b == ';') b = ':';
  }
  folder.files[L"C:\\U\\loadlst.txt"] = binary;
  ReportUpdate update;
  EXPECT_EQ(LoadReportList(folder, L"C:\\U", update), report_text::kEmptyList);

  // With separators in it, every line that has one names a report, and no name holds a break.
  folder.files[L"C:\\U\\loadlst.txt"] = RandomBytes(20'000, 5);
  ASSERT_EQ(LoadReportList(folder, L"C:\\U", update), L"");
  EXPECT_FALSE(update.reports.empty());
  for (const ReportEntry& report : update.reports) {
    EXPECT_EQ(report.fileName.find_first_of(L"\r\n;"), std::wstring::npos);
    EXPECT_FALSE(report.fileName.empty());
  }
}

TEST(BadInput, BasePathsWithQuotesSurviveTheCommaList) {
  // Windows allows no double quote in a path, but the registry may hold anything; %БАЗЫ% writes
  // the chosen paths as a comma list, and the action reads the same paths back from it.
  const std::vector<std::wstring> paths = {L"C:\\a\"b\\", L"\"", L"C:\\x, y\\", L"D:\\\"\"\\"};
  EXPECT_EQ(ReadCommaList(WriteCommaList(paths)), paths);
}

}  // namespace
}  // namespace vedaris
