// The demo of `make run`: the program folder and the prefix that scripts/demo-prefix.sh sets up, the
// demo settings file loaded at the start, and "Выполнить все" over its five actions, which runs to
// "Выполнение завершено" with no failure: every base archived, the trade configuration loaded into
// its two bases, the external forms copied into every base, a program run and waited for, the
// regulated reports installed into the accounting base.
//
// tests/e2e/demo-test.sh runs it in a prefix of its own, which it makes anew and sets up with
// demo-prefix.sh, and names the demo's program in VEDARIS_DEMO_PROGRAM; the suites' discovery leaves
// it out.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::e2e {
namespace {

using Names = std::vector<std::wstring>;

constexpr const wchar_t* kArchives = L"C:\\Архивы\\";
constexpr const wchar_t* kNewTrade = L"C:\\Обновления\\Торговля 9.3\\1cv7.md";
constexpr const wchar_t* kReportsDialog = L"Выберите отчеты для обновления";
// Six Configurator runs of the stand-in, the report programs and the copies, under Wine.
constexpr DWORD kRunDeadlineMs = 240000;

struct DemoBase {
  std::wstring folder;  // under C:\Базы\, ending with "\"
  std::wstring title;
  bool trade;  // of the configuration the second action loads
};

// The bases of demo-prefix.sh in the order of the list of bases (by title).
const std::vector<DemoBase> kBases = {
    {L"C:\\Базы\\Бухгалтерия\\", L"Бухгалтерия ООО Ромашка", false},
    {L"C:\\Базы\\Зарплата\\", L"Зарплата и кадры", false},
    {L"C:\\Базы\\Торговля\\", L"Торговля", true},
    {L"C:\\Базы\\Торговля филиал\\", L"Торговля (филиал)", true},
};

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

bool DigitsAt(const std::wstring& text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  return std::all_of(text.begin() + at, text.begin() + at + count,
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The archive of the base among the names: "<title>_ГГГГММДД_ЧЧММСС.zip"; empty when none or more.
std::wstring ArchiveOf(const std::wstring& title, const Names& names) {
  std::wstring found;
  int count = 0;
  for (const std::wstring& name : names) {
    const std::size_t length = title.size() + 1 + 8 + 1 + 6 + 4;
    if (name.size() == length && name.starts_with(title + L"_") && DigitsAt(name, title.size() + 1, 8) &&
        name[title.size() + 9] == L'_' && DigitsAt(name, title.size() + 10, 6) &&
        name.ends_with(L".zip")) {
      found = name;
      ++count;
    }
  }
  return count == 1 ? found : std::wstring();
}

class DemoTest : public ActionRunTest {};

TEST_F(DemoTest, RunAllOfTheDemoSettingsRunsEveryActionToTheEnd) {
  const std::wstring program = Environment(L"VEDARIS_DEMO_PROGRAM");
  ASSERT_FALSE(program.empty()) << "run by tests/e2e/demo-test.sh, which sets VEDARIS_DEMO_PROGRAM";
  std::optional<std::string> newTrade = ReadBytes(kNewTrade);
  ASSERT_TRUE(newTrade.has_value()) << "the demo prefix has no " << Narrow(kNewTrade);
  std::vector<std::optional<std::string>> mdBefore;
  for (const DemoBase& base : kBases) mdBefore.push_back(ReadBytes(base.folder + L"1cv7.md"));

  StartProgramAt(program);
  main_ = WaitForMainWindow();
  ASSERT_NE(main_, nullptr);
  EXPECT_EQ(WindowText(main_), L"Ведарис v1.15.1 [default.ini]");
  EXPECT_EQ(ListItems(FindChild(main_, L"ListBox")),
            (Names{L"Архив всех баз", L"Обновление торговли до 9.3", L"Внешние формы во все базы",
                   L"Список архивов", L"Регламентированные отчеты"}));
  Shot(L"main");

  ASSERT_NO_FATAL_FAILURE(PostRunAll());
  // The one question of the run: which reports of the update to install (all are ticked).
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        dialog = FindTopWindow({kReportsDialog, TitleMatch::kExact, L"", InJob()});
        return dialog != nullptr || RunOver();
      },
      kRunDeadlineMs))
      << Describe(Log());
  ASSERT_NE(dialog, nullptr) << "the run ended before the reports were asked for" << Describe(Log());
  EXPECT_EQ(ListChecks(FindChild(dialog, L"ListBox")), (std::vector<bool>{true, true}));
  Shot(L"reports");
  ASSERT_TRUE(PressButton(dialog, L"OK"));
  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());
  Shot(L"finished");

  const std::vector<LogRow> log = Log();
  EXPECT_EQ(Caption(), L"Выполнение действий... [ЗАВЕРШЕНО]") << Describe(log);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), kRunFinished) << Describe(log);
  for (const LogRow& row : log) EXPECT_NE(row.image, 28) << "a failure: " << Narrow(row.text);
  Names headings;
  Names starts;
  for (const LogRow& row : log) {
    if (row.level == 0) headings.push_back(row.text);
    if (row.level == 1 && row.text.starts_with(L"Запуск (")) starts.push_back(row.text);
  }
  EXPECT_EQ(headings, (Names{L"Поиск пути до 1С:Предприятие", L"Запуск конфигуратора",
                             L"Поиск пути до 1С:Предприятие", L"Запуск конфигуратора",
                             L"Копирование файлов", L"Запуск приложения", L"Обновление отчетов",
                             L"Выполнение завершено"}))
      << Describe(log);
  // Every base archived, then only the two of the trade configuration loaded.
  EXPECT_EQ(starts, (Names{L"Запуск (Бухгалтерия ООО Ромашка)", L"Запуск (Зарплата и кадры)",
                           L"Запуск (Торговля)", L"Запуск (Торговля (филиал))", L"Запуск (Торговля)",
                           L"Запуск (Торговля (филиал))"}))
      << Describe(log);
  CloseRun();

  const Names archives = FileNamesIn(kArchives);
  for (std::size_t i = 0; i < kBases.size(); ++i) {
    const DemoBase& base = kBases[i];
    SCOPED_TRACE(Narrow(base.title));
    const std::wstring archive = ArchiveOf(base.title, archives);
    ASSERT_FALSE(archive.empty()) << "no one archive of the base among " << archives.size();
    const std::optional<std::string> bytes = ReadBytes(kArchives + archive);
    ASSERT_TRUE(bytes.has_value());
    Names entries;
    std::optional<std::string> archivedMd;
    for (const onec::ZipEntry& entry : onec::ReadZip(*bytes)) {
      entries.push_back(entry.name);
      if (entry.name == L"1cv7.md") archivedMd = entry.data;
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Names{L"1SJOURN.CDX", L"1SJOURN.DBF", L"1cv7.md", L"SC12.CDX", L"SC12.DBF",
                              L"SC84.CDX", L"SC84.DBF", L"users.usr"}));
    // Archived before the load: the configuration the base had at the start.
    EXPECT_EQ(archivedMd, mdBefore[i]);
    const std::optional<std::string> md = ReadBytes(base.folder + L"1cv7.md");
    if (base.trade)
      EXPECT_EQ(md, newTrade) << "the new release is not loaded";
    else
      EXPECT_EQ(md, mdBefore[i]) << "a base of another configuration changed";
    EXPECT_EQ(FileNamesIn(base.folder + L"ExtForms\\"),
              (Names{L"Накладная.ert", L"Счет на оплату.ert"}));
    EXPECT_EQ(FolderExists(base.folder + L"ExtForms\\Rp2404.grp\\"), i == 0)
        << "the reports go into the accounting base only";
  }

  // The program of the fourth action listed the archives, and was waited for.
  const std::optional<std::string> list = ReadBytes(std::wstring(kArchives) + L"список.txt");
  ASSERT_TRUE(list.has_value()) << "cmd.exe wrote no list";
  std::size_t zips = 0;
  for (std::size_t at = list->find(".zip"); at != std::string::npos; at = list->find(".zip", at + 1))
    ++zips;
  EXPECT_EQ(zips, kBases.size()) << *list;

  const std::wstring installed = kBases[0].folder + L"ExtForms\\Rp2404.grp\\";
  EXPECT_EQ(FileNamesIn(installed),
            (Names{L"balans.ert", L"nds.ert", L"rplist.txt", L"ver.id"}));
  EXPECT_EQ(ReadBytes(installed + L"ver.id"), std::optional<std::string>("2404003\r\n"));

  // Nothing of the settings changed: the main window closes without a question.
  EXPECT_EQ(WindowText(main_), L"Ведарис v1.15.1 [default.ini]");
  ASSERT_TRUE(RequestClose(main_));
  EXPECT_TRUE(WaitForProgramExit());
  EXPECT_EQ(Program().ExitCode(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace vedaris::e2e
