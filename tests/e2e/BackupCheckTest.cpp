// The backup's own check under a Configurator run of the real program over two bases, "Учёт" and
// "Склад", keeping the last archive of each (ХранитьАрхивов=1): the stand-in's fault plan spoils
// the first base's archive (none written though success is shown, cut short, an entry's data
// damaged, a file a mask names left out), or writes every archive deflated. Each fault ends with
// its line, which does not end the run: the second base is still saved, checked and its older
// archive deleted, while the first base's older archives all stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Text.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::e2e {
namespace {

// Long enough for two Configurator runs of the stand-in under Wine.
constexpr DWORD kRunDeadlineMs = 90000;
constexpr const wchar_t* kToday = L"%ДАТА%";

// Sets a file's last write `days` days back.
void WrittenDaysAgo(const std::wstring& path, int days) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(days) * 864'000'000'000ull;
  const FILETIME written{t.LowPart, t.HighPart};
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
}

struct CheckCase {
  const char* label;
  std::wstring plan;  // the stand-in's fault plan
  bool unload;
  // An archive of today's name lies there already, written days ago.
  bool oldToday;
  // The line that ends the first base's check; "%s" stands for its archive. Empty: the check
  // passes. With `prefix` the line only begins so (what the damaged inflate meets varies).
  std::wstring line;
  bool prefix = false;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.label;
}

std::wstring WithArchive(std::wstring text, const std::wstring& archive) {
  const std::size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, archive);
  return text;
}

class BackupCheckTest : public ActionRunTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BackupCheckTest, EndsWithItsLineAndTheNextBaseIsStillBackedUpAndKeptTrimmed) {
  const CheckCase& c = GetParam();
  Registry().UnregisterAllBases();
  std::vector<std::wstring> bases;
  for (const wchar_t* title : {L"Учёт", L"Склад"}) {
    const std::wstring folder = AddBaseFolder(title, title);
    ASSERT_TRUE(MakeFolders(folder + L"ExtForms\\"));
    ASSERT_TRUE(WriteBytes(folder + L"SC1.DBF", std::string(20000, 't')));
    ASSERT_TRUE(WriteBytes(folder + L"ExtForms\\f.ert", "form"));
    bases.push_back(folder);
  }
  const std::wstring archives = MakeArchiveFolder();
  // Each base's older archive, and what is no archive of theirs: another base's, a near miss.
  const std::vector<std::wstring> others = {L"Прочее_20200101.zip", L"Склад_20200101.zip.bak",
                                            L"Склад_2020.zip"};
  std::vector<std::wstring> older = {L"Учёт_20200101.zip", L"Склад_20200101.zip"};
  older.insert(older.end(), others.begin(), others.end());
  for (const std::wstring& name : older) {
    ASSERT_TRUE(WriteBytes(archives + name, "old archive"));
    ASSERT_NO_FATAL_FAILURE(WrittenDaysAgo(archives + name, 30));
  }
  InstallStandin();
  SetStandinFaults(c.plan + L"\narchive_faults_base=Учёт");

  std::wstring lines =
      L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" + bases[0] + L"," + bases[1] + L"\r\n";
  if (c.unload)
    lines += L"РежимСохранения=2\r\nСписокПользователей=1\r\nПарольНаАрхив=" + ProtectedMarker() +
             L"\r\n";
  else
    lines += L"РежимСохранения=1\r\nФайлы=*.dbf,ExtForms\\*.ert\r\n";
  lines += L"ПутьДоАрхива=" + archives + L"%ИМЯ%_" + kToday + L".zip\r\nХранитьАрхивов=1\r\n";
  ASSERT_NO_FATAL_FAILURE(StartOn(ConfiguratorActionIni(lines)));
  if (c.oldToday) {
    // Today's name as the run gives it, before the run starts.
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t day[16];
    swprintf(day, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    const std::wstring old = archives + L"Учёт_" + day + L".zip";
    ASSERT_TRUE(WriteBytes(old, "yesterday's archive"));
    ASSERT_NO_FATAL_FAILURE(WrittenDaysAgo(old, 1));
  }
  PostRunAll();
  ASSERT_TRUE(WaitForRunEnd(kRunDeadlineMs)) << Describe(Log());

  // The archive each base was asked for, as the Configurator got it.
  const std::vector<onec::JournalLine> asked = JournalEvents(c.unload ? L"unload" : L"save");
  ASSERT_EQ(asked.size(), 2u);
  const std::wstring field = c.unload ? L"file" : L"archive";
  const std::wstring first = asked[0].Field(field), second = asked[1].Field(field);

  const auto backedUp = [&](const std::wstring& title) -> std::vector<LogRow> {
    if (c.unload)
      return {Step(L"Выгрузка данных (" + title + L")"), SubStep(L"Настройка выгрузки"),
              SubStep(L"Выгрузка данных")};
    return {Step(L"Сохранение данных (" + title + L")"), SubStep(L"Установка имени архива"),
            SubStep(L"Установка списка файлов"), SubStep(L"Сохранения данных")};
  };
  // An unload holds its description and the base's own files; a save what its masks name.
  const int files = c.unload ? 3 : 2;
  std::vector<LogRow> expected = ConfiguratorRunStart(true);
  Append(expected, ConfiguratorOpened(L"Учёт"));
  Append(expected, backedUp(L"Учёт"));
  std::vector<LogRow> log = Log();
  if (c.line.empty()) {
    Append(expected, ArchiveChecked(files));
    Append(expected, {SubStep(L"Удален старый архив: " + archives + L"Учёт_20200101.zip")});
  } else {
    expected.push_back(SubStep(L"Проверка архива"));
    const std::wstring line = WithArchive(c.line, first);
    if (c.prefix && expected.size() < log.size() && log[expected.size()].text.starts_with(line)) {
      expected.push_back(Failure(log[expected.size()].text));
    } else {
      expected.push_back(Failure(line));
    }
  }
  Append(expected, {SubStep(L"Завершение работы")});
  Append(expected, ConfiguratorOpened(L"Склад"));
  Append(expected, backedUp(L"Склад"));
  Append(expected, ArchiveChecked(files));
  Append(expected, {SubStep(L"Удален старый архив: " + archives + L"Склад_20200101.zip"),
                    SubStep(L"Завершение работы"), kRunFinished});
  EXPECT_EQ(log, expected) << Describe(log);
  EXPECT_EQ(Caption(), std::wstring(kRunCaption) + L" [ЗАВЕРШЕНО]");

  // Retention deleted exactly the older archive of each base whose check passed.
  std::vector<std::wstring> left = others;
  left.push_back(FileNamePart(second));
  if (!c.line.empty()) left.push_back(L"Учёт_20200101.zip");
  if (FileExists(first)) left.push_back(FileNamePart(first));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(FileNamesIn(archives), left);

  if (c.plan.find(L"deflate") != std::wstring::npos) {
    // Both archives as the plan wrote them: every entry deflated (method 8 in the first header).
    for (const std::wstring& archive : {first, second}) {
      const std::optional<std::string> bytes = ReadBytes(archive);
      ASSERT_TRUE(bytes && bytes->size() > 8) << Narrow(archive);
      EXPECT_EQ((*bytes)[8], 8) << Narrow(archive);
    }
  }
  ExpectNoSecretLeft(kMarkerPassword, {{L"журнал выполнения", LogText(log)}});
  Shot();
  CloseRun();
}

const CheckCase kCases[] = {
    {"sound_archives_deflated", L"archive_method=deflate", false, false, L""},
    {"not_written_success_shown", L"archive_not_written=1", false, false, L"Архив не найден: %s"},
    {"not_written_over_an_older_file", L"archive_not_written=1", false, true,
     L"Архив не обновлен: %s"},
    {"truncated", L"archive_truncated=1", false, false,
     L"Архив поврежден: %s: нет конца центрального каталога"},
    {"entry_damaged_stored", L"archive_corrupted=SC1.DBF", false, false,
     L"Архив поврежден: %s: запись 'SC1.DBF': контрольная сумма не совпадает"},
    {"entry_damaged_deflated", L"archive_method=deflate\narchive_corrupted=SC1.DBF", false, false,
     L"Архив поврежден: %s: запись 'SC1.DBF': ", true},
    {"masked_file_left_out", L"archive_left_out=ExtForms\\f.ert", false, false,
     L"В архиве нет файла ExtForms\\f.ert"},
    // The unload's archive is encrypted with its password, which the check reads it with.
    {"unload_sound_and_encrypted", L"", true, false, L""},
    {"unload_entry_damaged", L"archive_corrupted=data/SC1.DBF", true, false,
     L"Архив поврежден: %s: запись 'data/SC1.DBF': контрольная сумма не совпадает"},
    {"unload_truncated_deflated", L"archive_method=deflate\narchive_truncated=1", true, false,
     L"Архив поврежден: %s: нет конца центрального каталога"},
};

INSTANTIATE_TEST_SUITE_P(Archives, BackupCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vedaris::e2e
