#include "execution/ReportUpdate.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Cp1251.h"
#include "core/Error.h"
#include "core/Text.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;

// Folders and files in memory; names compare without letter case, as on Windows.
class MemoryFiles : public ReportFiles {
 public:
  void AddFolder(const std::wstring& path) { folders_.insert(Key(path)); }
  void AddFile(const std::wstring& path, const std::wstring& text) {
    files_[Key(path)] = EncodeCp1251(text);
  }
  void AddUnreadable(const std::wstring& path) { unreadable_.insert(Key(path)); }
  const std::string* Bytes(const std::wstring& path) const {
    auto it = files_.find(Key(path));
    return it == files_.end() ? nullptr : &it->second;
  }
  int writes = 0;

  bool FolderExists(const std::wstring& path) const override {
    return folders_.count(Key(path)) > 0;
  }
  bool FileExists(const std::wstring& path) const override {
    return files_.count(Key(path)) > 0 || unreadable_.count(Key(path)) > 0;
  }
  std::string ReadFile(const std::wstring& path) const override {
    auto it = files_.find(Key(path));
    if (it == files_.end()) throw FileError(L"Не удалось прочитать файл " + path, path);
    return it->second;
  }
  void WriteFile(const std::wstring& path, std::string_view bytes) override {
    ++writes;
    files_[Key(path)] = std::string(bytes);
  }

 private:
  static std::wstring Key(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return UpperCase(path);
  }
  std::set<std::wstring> folders_;
  std::map<std::wstring, std::string> files_;
  std::set<std::wstring> unreadable_;
};

// ---- loadlst.txt and ver.id ---------------------------------------------------------------

TEST(ParseLoadList, TakesReportLinesAndTheLastCommentAndSkipsTheRest) {
  LoadList list = ParseLoadList(
      L"// Первый комментарий\r\n"
      L"  Rp0604_1.exe;Бухгалтерский баланс  \r\n"
      L"x\r\n"                    // shorter than two characters
      L"без точки с запятой\n"    // no ";"
      L"SERVICE.EXE;Служебная\r"  // always run last, never listed
      L"\t//   Обновление за 4 квартал  \r\n"
      L"Rp0604_2.exe;НДС; раздел 1;2\r\n"
      L"Service.exe;ещё раз\r\n"
      L";пустое имя\r\n");
  EXPECT_EQ(list.comment, L"Обновление за 4 квартал");
  EXPECT_EQ(list.reports, (std::vector<ReportEntry>{{L"Rp0604_1.exe", L"Бухгалтерский баланс"},
                                                    {L"Rp0604_2.exe", L"НДС; раздел 1;2"}}));
}

struct FolderCase {
  const char* name;
  bool folder;
  const wchar_t* version;   // nullptr: no ver.id
  const wchar_t* loadList;  // nullptr: no loadlst.txt
  std::wstring failure;
};

const std::wstring kGoodList = L"//Отчеты\r\na.exe;Отчет А\r\nservice.exe;сервис\r\n";

const std::vector<FolderCase> kFolders = {
    {"MissingFolder", false, nullptr, nullptr, L"Каталог C:\\Upd не найден!"},
    {"NoVersionFile", true, nullptr, kGoodList.c_str(), L"Не найден файл C:\\Upd\\ver.id!"},
    {"NoLoadList", true, L"0604003", nullptr, L"Не найден файл C:\\Upd\\loadlst.txt!"},
    {"OnlyServiceAndComments", true, L"0604003", L"//a\r\nservice.exe;s\r\n",
     L"Список отчетов пуст"},
    {"EmptyListBeforeBadVersion", true, L"06", L"", L"Список отчетов пуст"},
    {"SixCharacterVersion", true, L"060400", kGoodList.c_str(), L"Неопределена версвия отчетов"},
    {"EmptyVersionFile", true, L"", kGoodList.c_str(), L"Неопределена версвия отчетов"},
    {"SevenCharacterVersion", true, L"0604003", kGoodList.c_str(), L""},
};

class LoadReportListCase : public testing::TestWithParam<FolderCase> {};

void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(LoadReportListCase, ReportsTheFirstFailureOfTheFolder) {
  const FolderCase& c = GetParam();
  MemoryFiles files;
  if (c.folder) files.AddFolder(L"C:\\Upd");
  if (c.version) files.AddFile(L"C:\\Upd\\ver.id", std::wstring(c.version) + L"\r\nвторая\r\n");
  if (c.loadList) files.AddFile(L"C:\\Upd\\loadlst.txt", c.loadList);
  ReportUpdate update;
  update.reportVersion = L"untouched";
  EXPECT_EQ(LoadReportList(files, L"C:\\Upd", update), c.failure);
  const std::wstring expectedVersion = c.failure.empty() ? std::wstring(c.version) : L"untouched";
  EXPECT_EQ(update.reportVersion, expectedVersion);
}

INSTANTIATE_TEST_SUITE_P(Folders, LoadReportListCase, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadReportList, FillsTheDialogFromAGoodFolder) {
  MemoryFiles files;
  files.AddFolder(L"D:\\Отчеты\\");
  files.AddFile(L"D:\\Отчеты\\ver.id", L"0604012");
  files.AddFile(L"D:\\Отчеты\\loadlst.txt",
                L"// Регламентированные отчеты\r\nb.exe;Б\r\nSERVICE.EXE;С\r\nc.exe;В\r\n");
  ReportUpdate update;
  ASSERT_EQ(LoadReportList(files, L"D:\\Отчеты\\", update), L"");
  EXPECT_EQ(update.updateFolder, L"D:\\Отчеты\\");
  EXPECT_EQ(update.reportVersion, L"0604012");
  EXPECT_EQ(update.periodText, L"4 кв. 2006 года");
  EXPECT_EQ(update.description, L"Регламентированные отчеты");
  EXPECT_EQ(update.reports, (std::vector<ReportEntry>{{L"b.exe", L"Б"}, {L"c.exe", L"В"}}));

  // Without a comment the period describes the update.
  files.AddFile(L"D:\\Отчеты\\loadlst.txt", L"b.exe;Б\r\n");
  ASSERT_EQ(LoadReportList(files, L"D:\\Отчеты", update), L"");
  EXPECT_EQ(update.updateFolder, L"D:\\Отчеты\\");
  EXPECT_EQ(update.description, L"4 кв. 2006 года");
}

TEST(LoadReportList, AFileThatCannotBeReadFailsWithItsOwnMessage) {
  MemoryFiles files;
  files.AddFolder(L"C:\\Upd");
  files.AddUnreadable(L"C:\\Upd\\ver.id");
  files.AddFile(L"C:\\Upd\\loadlst.txt", kGoodList);
  ReportUpdate update;
  EXPECT_EQ(LoadReportList(files, L"C:\\Upd", update),
            L"Не удалось прочитать файл C:\\Upd\\ver.id");
}

TEST(ReportVersion, NamesThePeriodTheFolderAndTheRelease) {
  EXPECT_EQ(PeriodText(L"0703001"), L"3 кв. 2007 года");
  EXPECT_EQ(InstallationFolder(L"C:\\Базы\\Бух", L"0604003"),
            L"C:\\Базы\\Бух\\ExtForms\\Rp0604.grp");
  EXPECT_EQ(InstallationFolder(L"C:\\Базы\\Бух\\", L"0703012"),
            L"C:\\Базы\\Бух\\ExtForms\\Rp0703.grp");
  EXPECT_EQ(VersionFileBytes(L"0604003"), "0604003\r\n");

  struct Case {
    const wchar_t* installed;
    const wchar_t* update;
    bool newer;
  };
  const std::vector<Case> cases = {
      {L"0604005", L"0604003", true},  {L"0604003", L"0604003", false},
      {L"0604002", L"0604010", false}, {L"0604010", L"0604009", true},
      {L"0604", L"0604001", false},                                      // no release number: 0
      {L"0604abc", L"0604000", false}, {L"0604012x", L"0604011", true},  // only characters 5-7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerRelease(c.installed, c.update), c.newer)
        << std::wstring(c.installed) << " vs " << std::wstring(c.update);
  }
}

TEST(ReportVersion, InstalledReleaseIsCheckedOnlyWhereAVersionFileIs) {
  MemoryFiles files;
  const std::wstring folder = L"C:\\Base\\ExtForms\\Rp0604.grp";
  EXPECT_EQ(CheckInstalledRelease(files, folder, L"0604003"), InstalledRelease::None);
  files.AddFolder(folder);
  EXPECT_EQ(CheckInstalledRelease(files, folder, L"0604003"), InstalledRelease::None);
  files.AddFile(folder + L"\\ver.id", L"0604004\r\n");
  EXPECT_EQ(CheckInstalledRelease(files, folder, L"0604003"), InstalledRelease::Newer);
  EXPECT_EQ(CheckInstalledRelease(files, folder, L"0604004"), InstalledRelease::NotNewer);
  EXPECT_EQ(CheckInstalledRelease(files, folder + L"\\", L"0604009"), InstalledRelease::NotNewer);
}

TEST(ReportSelection, JoinsTheTickedFilesAndAddsTheServiceProgram) {
  std::vector<ReportEntry> reports = {{L"a.exe", L"А"}, {L"b.exe", L"Б"}, {L"c.exe", L"В"}};
  ReportSelection none = GetSelectedReports(reports, {false, false, false});
  EXPECT_EQ(none.files, L"");
  EXPECT_EQ(none.count, 0);
  ReportSelection some = GetSelectedReports(reports, {true, false, true});
  EXPECT_EQ(some.files, L"a.exe;c.exe;service.exe");
  EXPECT_EQ(some.count, 3);
  EXPECT_EQ(NewerReleaseQuestion(L"Бухгалтерия"),
            L"В конфигурации:\rБухгалтерия\rуже установлены отчеты имеющие более свежую "
            L"версию!\rПродолжить установку?");
}

// ---- rplist.txt ---------------------------------------------------------------------------

struct ReportListCase {
  const char* name;
  Lines lines;
  std::set<std::wstring> installed;
  Lines kept;
};

const std::vector<ReportListCase> kReportLists = {
    {"EverythingInstalledStays",
     {L"Регламентированные отчеты", L";Бухгалтерия", L";;Баланс", L"a.ert;Форма 1",
      L"b.ert;Форма 2"},
     {L"a.ert", L"b.ert"},
     {L"Регламентированные отчеты", L";Бухгалтерия", L";;Баланс", L"a.ert;Форма 1",
      L"b.ert;Форма 2"}},
    {"GroupWhoseEntriesAreAllMissingGoes",
     {L"head", L";Налоги", L"x.ert;НДС", L"y.ert;Прибыль", L";Бухгалтерия", L"a.ert;Баланс"},
     {L"a.ert"},
     {L"head", L";Бухгалтерия", L"a.ert;Баланс"}},
    {"SectionWhoseEntriesAreAllMissingGoesItsGroupStays",
     {L"head", L";Группа", L"a.ert;прямо в группе", L";;Раздел", L"x.ert;нет"},
     {L"a.ert"},
     {L"head", L";Группа", L"a.ert;прямо в группе"}},
    {"GroupOfEmptySectionsGoesWithThem",
     {L"head", L";Группа", L";;Раздел 1", L"x.ert", L";;Раздел 2", L"y.ert", L";Другая", L"a.ert"},
     {L"a.ert"},
     {L"head", L";Другая", L"a.ert"}},
    {"HeadersWithoutAnyEntryGo",
     {L"head", L";Пустая", L";;Пустой", L";Группа", L";;Раздел", L";;Раздел 2", L"a.ert;x"},
     {L"a.ert"},
     {L"head", L";Группа", L";;Раздел 2", L"a.ert;x"}},
    {"SectionCountsDoNotCarryOver",
     {L"head", L";;Раздел 1", L"a.ert", L";;Раздел 2", L"x.ert"},
     {L"a.ert"},
     {L"head", L";;Раздел 1", L"a.ert"}},
    {"GroupCountsDoNotCarryOver",
     {L"head", L";Группа 1", L"a.ert", L";Группа 2", L";;Раздел", L"x.ert"},
     {L"a.ert"},
     {L"head", L";Группа 1", L"a.ert"}},
    {"EntriesOutsideAnyHeader",
     {L"head", L"a.ert;есть", L"x.ert;нет", L";Группа", L"y.ert"},
     {L"a.ert"},
     {L"head", L"a.ert;есть"}},
    {"LastGroupAndSectionAreClosedAtTheEnd",
     {L"head", L";Группа", L"a.ert", L";Последняя", L";;Раздел", L"x.ert"},
     {L"a.ert"},
     {L"head", L";Группа", L"a.ert"}},
    {"FirstLineIsNeverTouched", {L";Похоже на группу", L"x.ert"}, {}, {L";Похоже на группу"}},
    {"OnlyTheFirstLine", {L"head"}, {}, {L"head"}},
    {"EmptyFile", {}, {}, {}},
    {"NameRunsToTheFirstSemicolonOrTheEnd",
     {L"head", L"a.ert;b.ert;описание", L"b.ert", L"c.ert;"},
     {L"a.ert", L"c.ert"},
     {L"head", L"a.ert;b.ert;описание", L"c.ert;"}},
    {"EmptyLinesStayWhereTheyStandAndCountForNothing",
     {L"head", L"", L";Группа", L"x.ert", L"   ", L";Другая", L"", L"a.ert", L""},
     {L"a.ert"},
     {L"head", L"", L"   ", L";Другая", L"", L"a.ert", L""}},
    {"AGroupWithOnlyEmptyLinesGoes",
     {L"head", L";Группа", L"", L";;Раздел", L""},
     {},
     {L"head", L"", L""}},
};

void PrintTo(const ReportListCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportListCleanUp : public testing::TestWithParam<ReportListCase> {};

TEST_P(ReportListCleanUp, KeepsInstalledEntriesAndTheHeadersAboveThem) {
  const ReportListCase& c = GetParam();
  auto installed = [&c](const std::wstring& name) { return c.installed.count(name) > 0; };
  EXPECT_EQ(CleanReportList(c.lines, installed), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Lists, ReportListCleanUp, testing::ValuesIn(kReportLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateReportList, RewritesTheFileAgainstTheInstallationFolder) {
  MemoryFiles files;
  const std::wstring folder = L"C:\\Base\\ExtForms\\Rp0604.grp";
  files.AddFolder(folder);
  files.AddFile(folder + L"\\rplist.txt",
                L"Отчеты 4 кв.\n;Бухгалтерия\na.ert;Баланс\n;Налоги\nx.ert;НДС\nsub;папка\n");
  files.AddFile(folder + L"\\a.ert", L"");
  files.AddFolder(folder + L"\\sub");      // a folder is no installed report
  files.AddFile(L"C:\\Base\\x.ert", L"");  // nor a file outside the folder
  EXPECT_EQ(UpdateReportList(files, folder), ReportListUpdate::Rewritten);
  EXPECT_EQ(*files.Bytes(folder + L"\\rplist.txt"),
            EncodeCp1251(L"Отчеты 4 кв.\r\n;Бухгалтерия\r\na.ert;Баланс\r\n"));
}

TEST(UpdateReportList, LeavesAFileWithNothingToDropAndAMissingFileAlone) {
  MemoryFiles files;
  const std::wstring folder = L"C:\\Base\\ExtForms\\Rp0604.grp\\";
  files.AddFolder(folder);
  EXPECT_EQ(UpdateReportList(files, folder), ReportListUpdate::Missing);
  EXPECT_EQ(files.Bytes(folder + L"rplist.txt"), nullptr);

  const std::wstring text = L"Отчеты\n;Группа\na.ert;А\n";
  files.AddFile(folder + L"rplist.txt", text);
  files.AddFile(folder + L"a.ert", L"");
  EXPECT_EQ(UpdateReportList(files, folder), ReportListUpdate::Unchanged);
  EXPECT_EQ(*files.Bytes(folder + L"rplist.txt"), EncodeCp1251(text));
  EXPECT_EQ(files.writes, 0);
}

TEST(TextLines, SplitsAtEveryKindOfLineEnd) {
  EXPECT_EQ(TextLines(L"a\r\nb\nc\rd"), (Lines{L"a", L"b", L"c", L"d"}));
  EXPECT_EQ(TextLines(L"a\r\n\r\n"), (Lines{L"a", L""}));
  EXPECT_EQ(TextLines(L"\n"), (Lines{L""}));
  EXPECT_EQ(TextLines(L""), Lines{});
  EXPECT_EQ(JoinLines({L"a", L""}), L"a\r\n\r\n");
}

}  // namespace
}  // namespace vedaris

namespace vedaris {
namespace {

TEST(IsPlainFileName, OnlyANameDirectlyInTheFolder) {
  const struct {
    const wchar_t* name;
    bool plain;
  } cases[] = {
      {L"nds.exe", true},
      {L"Отчет 1.exe", true},
      {L"", false},
      {L".", false},
      {L"..", false},
      {L"..\\evil.exe", false},
      {L"sub/evil.exe", false},
      {L"C:evil.exe", false},
      {L"\\\\server\\x.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace vedaris
