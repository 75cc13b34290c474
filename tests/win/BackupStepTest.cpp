// Saving and unloading a base's data through the stand-in's Configurator, as the Configurator run
// does it for each base.

#include "execution/win/BackupStep.h"

#include <algorithm>

#include "ConfiguratorStepFixture.h"
#include "core/CommaList.h"
#include "core/Cp1251.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::step_tests {
namespace {

using Lines = std::vector<std::wstring>;

// The archive's entries, those of an unload with a password decrypted with it.
std::vector<std::wstring> ZipNames(const std::wstring& archive, const std::wstring& password = {}) {
  std::vector<std::wstring> names;
  for (const onec::ZipEntry& entry : onec::ReadZip(ReadBytes(archive), EncodeCp1251(password)))
    names.push_back(entry.name);
  return names;
}

std::string ZipEntryData(const std::wstring& archive, const std::wstring& name,
                         const std::wstring& password = {}) {
  for (const onec::ZipEntry& entry : onec::ReadZip(ReadBytes(archive), EncodeCp1251(password))) {
    if (entry.name == name) return entry.data;
  }
  return {};
}

// The lines of a sound check of an archive of `files` files (of less than 50 KB).
Lines CheckedLines(int files) {
  return {L"2 Проверка архива",
          L"2 Архив в порядке (файлов: " + std::to_wstring(files) + L", размер: 0,0 МБ)"};
}

// A file's last write, hours ago.
void WrittenHoursAgo(const std::wstring& path, int hours) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(hours) * 36'000'000'000ull;
  const FILETIME written{t.LowPart, t.HighPart};
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
}

// Quotes count only when they enclose a whole item, up to a comma or the end. So "a,b.txt",c gives
// a,b.txt and c, while "a b"x,c keeps its quotes and is cut into "a b"x and c. Empty items are
// dropped, and so a lone "" gives no mask.
TEST(SaveMasks, EditorListsGiveTheMasksBackAndHandWrittenListsAreCutAtCommas) {
  const struct {
    const wchar_t* files;
    Lines masks;
  } cases[] = {
      {L"*.dbf,*.cdx,*.txt", {L"*.dbf", L"*.cdx", L"*.txt"}},
      {L"*.dbf, *.cdx,,*.txt,", {L"*.dbf", L" *.cdx", L"*.txt"}},  // blanks belong to the item
      {L"\"Отчёт за год.txt\",*.dbf", {L"Отчёт за год.txt", L"*.dbf"}},
      {L"\"a,b.txt\",c", {L"a,b.txt", L"c"}},
      {L"\"say \"\"hi\"\".txt\"", {L"say \"hi\".txt"}},
      {L"\"\"", {}},
      {L"", {}},
      // Quotes that do not make one whole item stay as written.
      {L"a\"b,c", {L"a\"b", L"c"}},
      {L"\"a b\"x,c", {L"\"a b\"x", L"c"}},
      {L"\"a,b", {L"\"a", L"b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SaveMasks(c.files), c.masks) << testing::PrintToString(c.files);

  // Whatever the user entered in the editor reaches the list box as entered.
  for (const Lines& entered : {Lines{L"*.dbf", L"Журнал операций.txt", L" начало", L"конец "},
                               Lines{L"a,b", L"\"", L"\"\"x", L"*.*"}, Lines{L"Один файл.dbf"}}) {
    // WriteCommaList and SaveMasks must be exact inverses here, even for a comma inside a name,
    // single and doubled quotes, and blanks at either end.
    EXPECT_EQ(SaveMasks(WriteCommaList(entered)), entered) << testing::PrintToString(entered);
  }
}

class BackupStep : public StepTest {
 protected:
  // Mode 1 saves the files that match the masks. They go through WriteCommaList, so a mask holding
  // a comma or a quote still reaches the step as one item.
  static ActionParams SaveParams(const Lines& masks) {
    ActionParams params;
    params.Add(L"РежимСохранения", L"1");
    params.Add(L"Файлы", WriteCommaList(masks));
    return params;
  }
  // Mode 2 unloads the base. An empty password is still added as a parameter and gives an archive
  // without one.
  static ActionParams UnloadParams(const std::wstring& password, bool users) {
    ActionParams params;
    params.Add(L"РежимСохранения", L"2");
    params.Add(L"СписокПользователей", users ? L"1" : L"0");
    params.Add(L"ПарольНаАрхив", password);
    return params;
  }

  // Construction installs it as the expander's services and resets the template memory;
  // destruction puts both back. As a member it starts each test with no registered bases and a
  // dialog count of 0.
  ScriptedExpander expander;
};

// The lines of a save that runs to its end, in RecordingLog's form: level, blank, text. The cases
// that fail during the save expect these first and their failure line after them.
const Lines kSaveLines = {L"1 Сохранение данных (%s)", L"2 Установка имени архива",
                          L"2 Установка списка файлов", L"2 Сохранения данных"};

void Append(Lines& lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// The lines are taken by value, so the shared constant stays unchanged. The first %s of a line,
// two characters, gives way to the title: with База the first save line ends in (База), and lines
// without %s stay as they are.
Lines WithTitle(Lines lines, const std::wstring& title) {
  for (std::wstring& line : lines) {
    const std::size_t at = line.find(L"%s");
    if (at != std::wstring::npos) line.replace(at, 2, title);
  }
  return lines;
}

TEST_F(BackupStep, SavesEveryBaseIntoAnArchiveNamedAfterIt) {
  const std::vector<std::pair<std::wstring, std::string>> files = {
      {L"SC1.DBF", std::string("dbf\0data", 8)},
      {L"SC1.CDX", "index"},
      {L"Отчёт за год.txt", "текст"},
      {L"Прочее.txt", "не берётся"}};
  const struct {
    std::wstring folder, title;
  } bases[] = {{L"Бух", L"Бухгалтерия"}, {L"Склад 2", L"Склад, филиал"}};
  for (const auto& b : bases)
    expander.bases.push_back({MakeBase(b.folder, L"4.12", files), b.title});
  expander.folder = Root();

  // The run's first pass asks for the folder once and keeps %ИМЯ% for the bases.
  const std::wstring pattern =
      ExpandTemplates(L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip", true, L"Выберите путь до архива");
  EXPECT_EQ(pattern, Root() + L"%ИМЯ%_20261222.zip");
  const ActionParams params = SaveParams({L"*.dbf", L"Отчёт за год.txt"});
  for (const RegisteredBase& base : expander.bases) {
    SCOPED_TRACE(testing::PrintToString(base.title));
    Configurator& c = Start(base.path);
    SetCurrentBase(base.path);
    RecordingLog log;
    EXPECT_TRUE(RunBackupStep(params, RunOf(c, base.title, pattern), log));
    Lines expected = WithTitle(kSaveLines, base.title);
    Append(expected, CheckedLines(2));
    EXPECT_EQ(log.lines, expected);
    Close(c);
    const std::wstring archive = Root() + base.title + L"_20261222.zip";
    EXPECT_EQ(ZipNames(archive), (Lines{L"SC1.DBF", L"Отчёт за год.txt"}));
  }
  EXPECT_EQ(expander.folderDialogs, 1);
  // The list box held the masks as entered, the one with a blank without quotes.
  const auto saves = Events(L"save");
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(ReadCommaList(saves[0].Field(L"masks")), (Lines{L"*.dbf", L"Отчёт за год.txt"}));
}

TEST_F(BackupStep, SaveAnswersTheQuestionsAndEndsOnTheConfiguratorsComplaints) {
  const struct {
    const char* name;
    std::string faults;
    bool archiveThere;  // an old archive lies where the new one goes
    Lines more;         // lines after the step's usual ones
    bool written;       // the archive is the base's new one
  } cases[] = {
      {"archive exists", "", true, {}, true},
      {"slow writing", "delay.save=1500\n", false, {}, true},
      {"complaint",
       "save_complaint=Недостаточно места на диске\\nКод 112\n",
       false,
       {L"2! Недостаточно места на диске"},
       false},
      // The complaint of a failed write comes only after the progress window.
      {"failed write",
       "delay.save=800\nsave_failure=Диск переполнен\n",
       true,
       {L"2! Ошибка при сохранении данных."},
       false},
      {"Configurator ends", "crash_at=save\n", false, {L"2! Конфигуратор не найден"}, false},
  };
  const std::wstring base = MakeBase(L"База", L"4.12", {{L"SC1.DBF", "dbf"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    const std::wstring archive = Root() + L"архив.zip";
    DeleteFileW(archive.c_str());
    if (c.archiveThere) WriteBytes(archive, "old archive");
    Configurator& configurator = Start(base);
    RecordingLog log;
    const bool goOn =
        RunBackupStep(SaveParams({L"*.dbf"}), RunOf(configurator, L"База", archive), log);
    EXPECT_EQ(goOn, c.more.empty());
    Lines expected = WithTitle(kSaveLines, L"База");
    Append(expected, c.more.empty() ? CheckedLines(1) : c.more);
    EXPECT_EQ(log.lines, expected);
    if (c.written) {
      EXPECT_EQ(ZipNames(archive), Lines{L"SC1.DBF"});
    } else if (c.archiveThere) {
      EXPECT_EQ(ReadBytes(archive), "old archive");
    }
    // After a failure the Configurator of the base stays open.
    if (c.more.empty()) {
      Close(configurator);
    } else if (std::string(c.name) != "Configurator ends") {
      EXPECT_TRUE(configurator.Running());
      End(configurator);
    }
  }
}

// The abort is set from inside the step's own wait, once the progress window is up, so the step is
// stopped in the middle of a save it has already started.
TEST_F(BackupStep, AbortWhileSavingSendsNothingMore) {
  const std::wstring base = MakeBase(L"База", L"4.12", {{L"SC1.DBF", "dbf"}});
  // The delay keeps the progress window open long enough for a pass of the wait to see it.
  Faults("delay.save=3000\n");
  Configurator& configurator = Start(base);
  RecordingLog log;
  // Setting the flag directly, not through ReportFailure, adds no line. The log therefore holds
  // just the usual save lines although the step returns false.
  log.onPass = [&] {
    if (FindWindowTitled(L"Сохранение...")) log.aborted = true;
  };
  EXPECT_FALSE(RunBackupStep(SaveParams({L"*.dbf"}),
                             RunOf(configurator, L"База", Root() + L"архив.zip"), log));
  EXPECT_EQ(log.lines, WithTitle(kSaveLines, L"База"));
  // "Закрыть" was not pressed: the dialog stays, and the Configurator with it.
  EXPECT_NE(FindWindowTitled(L"Сохранение данных"), nullptr);
  for (const onec::JournalLine& command : Events(L"command")) {
    EXPECT_NE(command.Field(L"id"), L"2") << testing::PrintToString(command.Field(L"title"));
  }
  EXPECT_TRUE(configurator.Running());
}

TEST_F(BackupStep, MenuItemWithoutCommandOrArchiveNameWithoutBaseFails) {
  const std::wstring base = MakeBase(L"База");
  const struct {
    const char* name;
    std::string faults;
    ActionParams params;
    std::wstring pattern;
    Lines lines;
  } cases[] = {
      {"save menu",
       "menu_without_command=3,2\n",
       SaveParams({L"*.dbf"}),
       Root() + L"a.zip",
       {L"1 Сохранение данных (База)", L"2! Ошибка выбора команды \"Сохранение данных...\""}},
      {"unload menu",
       "menu_without_command=3,4\n",
       UnloadParams(L"", false),
       Root() + L"a.zip",
       {L"1 Выгрузка данных (База)", L"2! Ошибка выбора команды \"Выгрузка данных...\""}},
      // The base is not registered, so %ИМЯ% gives nothing.
      {"no name",
       "",
       SaveParams({L"*.dbf"}),
       Root() + L"%ИМЯ%.zip",
       {L"1 Сохранение данных (База)", L"2 Установка имени архива",
        L"2! Ошибка установки имени архива"}},
  };
  SetCurrentBase(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    Configurator& configurator = Start(base);
    RecordingLog log;
    EXPECT_FALSE(RunBackupStep(c.params, RunOf(configurator, L"База", c.pattern), log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_TRUE(configurator.Running());
    End(configurator);
  }
}

// A dialog of the Configurator that stops answering: the fill that gets no answer is a failure,
// with the step's own line, and the run stops there.
TEST_F(BackupStep, DialogThatStopsAnsweringEndsTheRunWithTheStepsLine) {
  const std::wstring base = MakeBase(L"База", L"4.12", {{L"SC1.DBF", "dbf"}});
  const struct {
    const char* name;
    std::string faults;
    ActionParams params;
    Lines lines;
  } cases[] = {
      {"save",
       "dialog_hangs=save\n",
       SaveParams({L"*.dbf"}),
       {L"1 Сохранение данных (База)", L"2 Установка имени архива",
        L"2! Ошибка установки имени архива"}},
      {"unload",
       "dialog_hangs=unload\n",
       UnloadParams(L"", true),
       {L"1 Выгрузка данных (База)", L"2 Настройка выгрузки", L"2! Ошибка установки имени архива"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    Configurator& configurator = Start(base);
    BaseRun run = RunOf(configurator, L"База", Root() + L"архив.zip");
    run.timeouts.answerMs = 300;
    RecordingLog log;
    EXPECT_FALSE(RunBackupStep(c.params, run, log));
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_FALSE(Events(L"hang").empty());
    End(configurator);
    EXPECT_EQ(GetFileAttributesW((Root() + L"архив.zip").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(Journal().c_str());
  }
}

// Modes other than 1 and 2, including an empty and a non-numeric one, count as success with
// nothing logged. The empty BaseRun has no window or process, so the step has to decide from the
// mode alone.
TEST_F(BackupStep, OtherModesBackNothingUp) {
  RecordingLog log;
  for (const wchar_t* mode : {L"0", L"3", L"", L"x"}) {
    ActionParams params;
    params.Add(L"РежимСохранения", mode);
    EXPECT_TRUE(RunBackupStep(params, BaseRun{}, log));
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(BackupStep, UnloadsWithAndWithoutPasswordThePasswordOnlyInItsBoxes) {
  const std::wstring base =
      MakeBase(L"Склад", L"4.12", {{L"SC1.DBF", "dbf"}, {L"users.usr", "users"}});
  expander.bases.push_back({base, L"Склад"});
  SetCurrentBase(base);
  const std::wstring pattern = Root() + L"%ИМЯ%.zip";
  const std::wstring archive = Root() + L"Склад.zip";
  const std::wstring secret = L"секрет 42";
  const struct {
    const char* name;
    std::wstring password;
    bool users;
    bool archiveThere;
    std::string faults;
    const char* description;  // unload.txt without its base line
  } cases[] = {
      {"password and users", secret, true, false, "", "users=1\npassword=set\n"},
      {"no password", L"", false, false, "", "users=0\npassword=empty\n"},
      {"over an old file", secret, false, true, "", "users=0\npassword=set\n"},
      // The Configurator asks for the password again only after the step's first look.
      {"slow to ask again", secret, false, true, "delay.password=1500\n",
       "users=0\npassword=set\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    DeleteFileW(archive.c_str());
    if (c.archiveThere) WriteBytes(archive, "old unload");
    Configurator& configurator = Start(base);
    RecordingLog log;
    EXPECT_TRUE(RunBackupStep(UnloadParams(c.password, c.users),
                              RunOf(configurator, L"Склад", pattern), log));
    // The check read the entries encrypted with the password.
    Lines expected = {L"1 Выгрузка данных (Склад)", L"2 Настройка выгрузки", L"2 Выгрузка данных"};
    Append(expected, CheckedLines(c.users ? 4 : 3));
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(log.Shown().find(secret), std::wstring::npos);
    Close(configurator);

    const std::string description = ZipEntryData(archive, L"unload.txt", c.password);
    EXPECT_NE(description.find(c.description), std::string::npos) << description;
    const Lines names = ZipNames(archive, c.password);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"data/users.usr"), c.users ? 1 : 0);
    // The Configurator got the same password twice.
    const auto repeats = Events(L"password.repeat");
    if (c.password.empty()) {
      EXPECT_TRUE(repeats.empty());
    } else {
      ASSERT_EQ(repeats.size(), 1u);
      EXPECT_EQ(repeats[0].Field(L"match"), L"1");
    }
    DeleteFileW(Journal().c_str());
  }
}

// The Configurator ends an unload it could not write with a message like its closing one; the
// check of the file tells them apart, and the run goes on with the next base.
TEST_F(BackupStep, UnloadThatWroteNoFileIsReportedAndTheRunGoesOn) {
  const std::wstring base = MakeBase(L"Склад");
  const std::wstring target = Root() + L"нет такой папки\\Склад.zip";
  Configurator& configurator = Start(base);
  RecordingLog log;
  EXPECT_TRUE(RunBackupStep(UnloadParams(L"", false), RunOf(configurator, L"Склад", target), log));
  EXPECT_EQ(log.lines,
            (Lines{L"1 Выгрузка данных (Склад)", L"2 Настройка выгрузки", L"2 Выгрузка данных",
                   L"2 Проверка архива", L"2? Архив не найден: " + target}));
  Close(configurator);
}

// Retention on the file system: after the check of the new archive, the base's archives beyond
// ХранитьАрхивов go by their last writes, each with its line; another base's, a near miss and a
// file of the family that cannot be deleted stay.
TEST_F(BackupStep, KeepsTheNewestArchivesOfTheBaseAndDeletesTheOthers) {
  const std::wstring base = MakeBase(L"Склад", L"4.12", {{L"SC1.DBF", "dbf"}});
  expander.bases.push_back({base, L"Склад"});
  const std::wstring folder = Root() + L"Архивы\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  // By age: 1 hour, 2, 3 (read-only), 4; the names need not go with the ages.
  const std::wstring old[] = {folder + L"Склад_20261201.zip", folder + L"Склад_20261130.zip",
                              folder + L"Склад_20261129.zip", folder + L"Склад_20261225.zip"};
  const std::wstring others[] = {folder + L"Склад 2_20261101.zip", folder + L"Склад_2026.zip",
                                 folder + L"Склад_20261101.zip.bak"};
  for (int i = 0; i < 4; ++i) {
    WriteBytes(old[i], "old");
    WrittenHoursAgo(old[i], i + 1);
  }
  for (const std::wstring& file : others) {
    WriteBytes(file, "other");
    WrittenHoursAgo(file, 100);
  }
  SetFileAttributesW(old[2].c_str(), FILE_ATTRIBUTE_READONLY);

  ActionParams params = SaveParams({L"*.dbf"});
  params.Add(L"ПутьДоАрхива", folder + L"%ИМЯ%_%ДАТА%.zip");
  params.Add(L"ХранитьАрхивов", L"2");
  // The run's first expansion, with no base yet, then the base's.
  SetCurrentBase(L"");
  const std::wstring pattern = ExpandTemplates(params.Value(L"ПутьДоАрхива"), true, L"");
  SetCurrentBase(base);
  Configurator& configurator = Start(base);
  RecordingLog log;
  EXPECT_TRUE(RunBackupStep(params, RunOf(configurator, L"Склад", pattern), log));
  Lines expected = WithTitle(kSaveLines, L"Склад");
  Append(expected, CheckedLines(1));
  // The oldest first.
  Append(expected,
         {L"2 Удален старый архив: " + old[3], L"2? Не удалось удалить старый архив: " + old[2],
          L"2 Удален старый архив: " + old[1]});
  EXPECT_EQ(log.lines, expected);
  Close(configurator);
  const auto exists = [](const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  EXPECT_TRUE(exists(folder + L"Склад_20261222.zip"));
  EXPECT_TRUE(exists(old[0]));
  EXPECT_FALSE(exists(old[1]));
  EXPECT_TRUE(exists(old[2]));
  EXPECT_FALSE(exists(old[3]));
  for (const std::wstring& file : others) EXPECT_TRUE(exists(file)) << testing::PrintToString(file);
  SetFileAttributesW(old[2].c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vedaris::step_tests
