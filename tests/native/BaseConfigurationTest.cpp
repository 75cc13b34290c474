#include "bases/BaseConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/Error.h"
#include "platform/MemoryFiles.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris {
namespace {

TEST(NameAndRelease, TheLabelKeepsItsBracketsTheInformationDropsThemWithoutARelease) {
  const struct {
    std::wstring name;
    std::wstring release;
    std::wstring label;        // EmptyRelease::Bracketed
    std::wstring information;  // EmptyRelease::Omitted
  } cases[] = {
      {L"Торговля", L"4.12", L"Торговля (4.12)", L"Торговля (4.12)"},
      {kBasicCfgName, L"", L"Базовая ()", L"Базовая"},
      {L"", L"7.7", L" (7.7)", L" (7.7)"},
      {L"", L"", L" ()", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameAndRelease(c.name, c.release, EmptyRelease::Bracketed), c.label);
    EXPECT_EQ(NameAndRelease(c.name, c.release, EmptyRelease::Omitted), c.information);
  }
}

// Configuration files held in memory, opened as the reader opens them.
class BaseConfigurationTest : public testing::Test {
 protected:
  void PutConfiguration(const std::wstring& file, const std::wstring& name,
                        const std::wstring& release) {
    files.Put(file, fixtures::MdMetadataText(name, release));
  }

  MemoryFiles files;
  OpenStreamFn open = [this](const std::wstring& path) -> std::unique_ptr<ByteStream> {
    if (!files.Exists(path)) return nullptr;
    return std::make_unique<MemoryByteStream>(files.Get(path));
  };
};

TEST_F(BaseConfigurationTest, ABaseIsReadFromItsOwnConfigurationFile) {
  PutConfiguration(L"C:\\Bases\\Shop\\1cv7.md", L"Торговля", L"4.12");
  RBase base;
  base.Path = L"C:\\Bases\\Shop\\";
  EXPECT_TRUE(ReadBaseConfiguration(base, files, open));
  EXPECT_TRUE(base.HasMd);
  EXPECT_EQ(base.CfgName, L"Торговля");
  EXPECT_EQ(base.Release, L"4.12");
  EXPECT_EQ(base.ReleaseNo, 412);

  // The file gone: "нет файла", and what was read stays.
  files.Delete(L"C:\\Bases\\Shop\\1cv7.md");
  EXPECT_FALSE(ReadBaseConfiguration(base, files, open));
  EXPECT_FALSE(base.HasMd);
  EXPECT_EQ(base.CfgName, L"Торговля");
  EXPECT_EQ(base.ReleaseNo, 412);

  // A path without its final "\" names no file of the base.
  PutConfiguration(L"C:\\Bases\\Stock1cv7.md", L"Склад", L"1.0");
  RBase unfinished;
  unfinished.Path = L"C:\\Bases\\Stock";
  files.Put(L"C:\\Bases\\Stock\\1cv7.md", fixtures::MdMetadataText(L"Склад", L"2.0"));
  EXPECT_TRUE(ReadBaseConfiguration(unfinished, files, open));
  EXPECT_EQ(unfinished.Release, L"1.0");
}

TEST_F(BaseConfigurationTest, AFileThatCannotBeReadStopsTheReadingWithTheBaseMarkedPresent) {
  files.Put(L"C:\\Bases\\Shop\\1cv7.md", "locked");
  RBase base;
  base.Path = L"C:\\Bases\\Shop\\";
  base.CfgName = L"Торговля";
  const OpenStreamFn refuse = [](const std::wstring& path) -> std::unique_ptr<ByteStream> {
    throw FileError(L"Файл занят другой программой", path);
  };
  EXPECT_THROW(ReadBaseConfiguration(base, files, refuse), FileError);
  EXPECT_TRUE(base.HasMd);
  EXPECT_EQ(base.CfgName, L"Торговля");
}

TEST_F(BaseConfigurationTest, InformationOnlyForAnExistingMdFileInAnyLetterCase) {
  PutConfiguration(L"C:\\Cfg\\1cv7.md", L"Торговля", L"4.12");
  PutConfiguration(L"C:\\Cfg\\COPY.MD", L"Зарплата", L"");
  PutConfiguration(L"C:\\Cfg\\1cv7.md.bak", L"Торговля", L"4.12");
  files.Put(L"C:\\Cfg\\empty.Md", "no marker here");
  const struct {
    std::wstring file;
    std::optional<std::wstring> text;
  } cases[] = {
      {L"C:\\Cfg\\1cv7.md", L"Торговля (4.12)"}, {L"C:\\Cfg\\COPY.MD", L"Зарплата"},
      {L"C:\\Cfg\\empty.Md", L"Базовая"},        {L"C:\\Cfg\\1cv7.md.bak", std::nullopt},
      {L"C:\\Cfg\\missing.md", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfigurationInformation(c.file, files, open), c.text)
        << testing::PrintToString(c.file);
}

}  // namespace
}  // namespace vedaris
