#include "execution/ArchiveRetention.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "templates/Expander.h"

namespace vedaris {
namespace {

using Names = std::vector<std::wstring>;

const std::wstring D(1, kDateDigits);
const std::wstring T(1, kTimeDigits);

TEST(ArchiveFamily, LaysThePatternOverTheFirstExpansion) {
  const struct {
    const char* what;
    std::wstring pattern, expanded, family;
  } cases[] = {
      {"the wizard's pattern", L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip", L"E:\\Arc\\%ИМЯ%_20240305.zip",
       L"E:\\Arc\\%ИМЯ%_" + D + L".zip"},
      {"date and time", L"D:\\Arc\\%ИМЯ%_%ДАТА%_%ВРЕМЯ%.zip", L"D:\\Arc\\%ИМЯ%_20240305_020000.zip",
       L"D:\\Arc\\%ИМЯ%_" + D + L"_" + T + L".zip"},
      {"names in any letter case, arguments ignored", L"%путь%%имя%-%Дата|x%.zip",
       L"E:\\%ИМЯ%-20240305.zip", L"E:\\%ИМЯ%-" + D + L".zip"},
      {"no date or time: a family of one", L"%ПУТЬ%%ИМЯ%.zip", L"E:\\Arc\\%ИМЯ%.zip",
       L"E:\\Arc\\%ИМЯ%.zip"},
      {"a chosen folder with a percent sign and digits", L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip",
       L"E:\\100% 20240101\\%ИМЯ%_20240305.zip", L"E:\\100% 20240101\\%ИМЯ%_" + D + L".zip"},
      {"a date on the left of a value, a time on its right", L"D:\\%ДАТА%\\%USER%_%ВРЕМЯ%.zip",
       L"D:\\20240305\\Иван_093000.zip", L"D:\\" + D + L"\\Иван_" + T + L".zip"},
      {"an unclosed template runs to the end", L"D:\\a_%ДАТА", L"D:\\a_20240305", L"D:\\a_" + D},
      {"a date between two values of their own length", L"%ПУТЬ%%ДАТА%%USER%.zip",
       L"E:\\20240305Иван.zip", L""},
      {"the text around the templates differs", L"D:\\Arc\\%ДАТА%.zip", L"D:\\Other\\20240305.zip",
       L""},
      {"no digits where the date stands", L"D:\\%ДАТА%.zip", L"D:\\2024030x.zip", L""},
      {"the expansion is too short", L"%ДАТА%_%ВРЕМЯ%", L"2024_", L""},
      {"the expansion is too long", L"D:\\%ДАТА%.zip", L"D:\\20240305.zip.zip", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArchiveFamily(c.pattern, c.expanded), c.family) << c.what;
  }
}

// The expander's own first expansion, for patterns of every kind of template: the family with
// the date and time put back is the expansion itself.
class ScriptedWorld : public Clock, public FileDialogs, public SystemValues {
 public:
  LocalDateTime Now() override { return {2024, 3, 5, 2, 0, 7}; }
  std::optional<std::wstring> ChooseFolder(const std::wstring&, const std::wstring&) override {
    return L"E:\\Архивы 2024";
  }
  std::optional<std::wstring> ChooseFile(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override {
    return L"E:\\Архивы\\база%1.zip";
  }
  std::optional<std::wstring> Query(SystemValueKind kind) override {
    return kind == SystemValueKind::UserName ? L"Иван" : L"C:\\TEMP\\";
  }
  std::wstring ExecutablePath() override { return L"C:\\Ведарис\\vedaris.exe"; }
  std::optional<std::wstring> OneCExecutable() override { return std::nullopt; }
};

TEST(ArchiveFamily, PutsBackTheExpandersDateAndTime) {
  ScriptedWorld world;
  ExpanderServices services;
  services.clock = &world;
  services.dialogs = &world;
  services.system = &world;
  TemplateMemory memory;
  Expander expander(memory, services);
  const std::wstring pattern[] = {
      L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip",
      L"%ПУТЬ%%ИМЯ%_%ДАТА%_%ВРЕМЯ%.zip",
      L"%TEMP%%USER%\\%ИМЯ%%ДАТА%.zip",
      L"%ВРЕМЯ%%ПУТЬ%\\%ИМЯ%.zip",
      L"%ФАЙЛ%",
      L"D:\\%дата%\\%ИМЯ%_%время|hh%.zip",
      L"D:\\Архив без шаблонов.zip",
  };
  for (const std::wstring& p : pattern) {
    SCOPED_TRACE(testing::PrintToString(p));
    const std::wstring expanded = expander.ExpandTemplates(p, true, L"");
    ASSERT_FALSE(expanded.empty());
    std::wstring family = ArchiveFamily(p, expanded);
    ASSERT_FALSE(family.empty());
    for (std::size_t at; (at = family.find(kDateDigits)) != std::wstring::npos;)
      family.replace(at, 1, L"20240305");
    for (std::size_t at; (at = family.find(kTimeDigits)) != std::wstring::npos;)
      family.replace(at, 1, L"020007");
    EXPECT_EQ(family, expanded);
  }
}

TEST(InArchiveFamily, DigitsExactlyWhereTheDateAndTimeStandAndEveryOtherCharacterItself) {
  const std::wstring family = L"Склад_" + D + L"_" + T + L".zip";
  const struct {
    std::wstring name;
    bool in;
  } cases[] = {
      {L"Склад_20240305_020000.zip", true},
      {L"СКЛАД_20240305_020000.ZIP", true},
      {L"склад_00000000_999999.zip", true},
      {L"Склад_2024030_020000.zip", false},     // seven digits
      {L"Склад_202403051_020000.zip", false},   // nine
      {L"Склад_2024-03-05_020000.zip", false},  // not digits
      {L"Склад_20240305_020000.zip.bak", false},
      {L"Склад_20240305_020000 (копия).zip", false},
      {L"Склад 2_20240305_020000.zip", false},
      {L"x" + std::wstring(L"Склад_20240305_020000.zip"), false},
      {L"Склад_20240305_٠٢٠٠٠٠.zip", false},  // digits of another script
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InArchiveFamily(c.name, family), c.in) << c.name.size();
}

constexpr std::uint64_t kHour = 36'000'000'000ull;

TEST(ArchivesToDelete, KeepsTheNewestOfTheFamilyAndTheArchiveJustWritten) {
  const std::wstring family = L"E:\\Arc\\Склад_" + D + L".zip";
  const std::wstring archive = L"E:\\Arc\\Склад_20240310.zip";
  // The folder holds the family's archives (by time: 10th, 9th, 8th, 7th, 6th), another base's,
  // near misses and other files.
  const std::vector<FolderFile> folder = {
      {L"Склад_20240308.zip", 8 * kHour},
      {L"Склад_20240310.zip", 10 * kHour},
      {L"Бухгалтерия_20240301.zip", 1 * kHour},
      {L"Склад_20240306.zip", 6 * kHour},
      {L"Склад 2_20240301.zip", 1 * kHour},
      {L"Склад_20240309.zip", 9 * kHour},
      {L"Склад_2024030.zip", 1 * kHour},
      {L"Склад_20240301.zip.bak", 1 * kHour},
      {L"Склад_20240301 (копия).zip", 1 * kHour},
      {L"СКЛАД_20240307.ZIP", 7 * kHour},
      {L"readme.txt", 1 * kHour},
  };
  const struct {
    int keep;
    Names deleted;
  } cases[] = {
      {0, {}},  // keep all
      {-3, {}},
      {1,
       {L"Склад_20240306.zip", L"СКЛАД_20240307.ZIP", L"Склад_20240308.zip",
        L"Склад_20240309.zip"}},
      {3, {L"Склад_20240306.zip", L"СКЛАД_20240307.ZIP"}},
      {5, {}},
      {50, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArchivesToDelete(family, archive, folder, c.keep), c.deleted) << c.keep;
  }
}

TEST(ArchivesToDelete, TheArchiveJustWrittenIsKeptWhenItIsTheOldestByTime) {
  // Older archives written later than the new one (a clock put back, copies from elsewhere).
  const std::wstring family = L"E:\\Arc\\Склад_" + D + L".zip";
  const std::vector<FolderFile> folder = {
      {L"Склад_20240310.zip", 1 * kHour},
      {L"Склад_20240309.zip", 9 * kHour},
      {L"Склад_20240308.zip", 8 * kHour},
  };
  EXPECT_EQ(ArchivesToDelete(family, L"E:\\Arc\\Склад_20240310.zip", folder, 1),
            (Names{L"Склад_20240308.zip"}));
  EXPECT_EQ(ArchivesToDelete(family, L"E:\\Arc\\Склад_20240310.zip", folder, 2), Names{});
}

TEST(ArchivesToDelete, ArchivesWrittenAtOneMomentGoByTheirNames) {
  const std::wstring family = L"E:\\Arc\\Склад_" + D + L"_" + T + L".zip";
  const std::vector<FolderFile> folder = {
      {L"Склад_20240305_020000.zip", kHour},
      {L"Склад_20240305_030000.zip", kHour},
      {L"Склад_20240304_020000.zip", kHour},
  };
  EXPECT_EQ(ArchivesToDelete(family, L"E:\\Arc\\Склад_20240305_030000.zip", folder, 2),
            (Names{L"Склад_20240304_020000.zip"}));
}

TEST(ArchivesToDelete, NothingGoesWhenTheFamilyIsOneFileOrDoesNotHoldTheNewArchive) {
  const std::vector<FolderFile> folder = {
      {L"Склад.zip", 2 * kHour},
      {L"Склад_20240301.zip", 1 * kHour},
      {L"Склад_20240302.zip", 1 * kHour},
  };
  // Without a date or time the pattern names one file.
  EXPECT_EQ(ArchivesToDelete(L"E:\\Arc\\Склад.zip", L"E:\\Arc\\Склад.zip", folder, 1), Names{});
  // A date in the folder only: each day's folder holds one archive of the base.
  EXPECT_EQ(ArchivesToDelete(L"E:\\" + D + L"\\Склад.zip", L"E:\\20240302\\Склад.zip", folder, 1),
            Names{});
  // The archive written is not of the family: the family is not what the run wrote.
  EXPECT_EQ(ArchivesToDelete(L"E:\\Arc\\Склад_" + D + L".zip", L"E:\\Arc\\Склад.zip", folder, 1),
            Names{});
  // An unknown family.
  EXPECT_EQ(ArchivesToDelete(L"", L"E:\\Arc\\Склад_20240302.zip", folder, 1), Names{});
}

}  // namespace
}  // namespace vedaris
