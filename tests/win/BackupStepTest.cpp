// Saving and unloading a base's data through the stand-in's Configurator, as the Configurator run
// does it for each base.

#include "execution/win/BackupStep.h"

#include <algorithm>

#include "ConfiguratorStepFixture.h"
#include "core/CommaList.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::step_tests {
namespace {

using Lines = std::vector<std::wstring>;

std::vector<std::wstring> ZipNames(const std::wstring& archive) {
  std::vector<std::wstring> names;
  for (const onec::ZipEntry& entry : onec::ReadZip(ReadBytes(archive))) names.push_back(entry.name);
  return names;
}

std::string ZipEntryData(const std::wstring& archive, const std::wstring& name) {
  for (const onec::ZipEntry& entry : onec::ReadZip(ReadBytes(archive))) {
    if (entry.name == name) return entry.data;
  }
  return {};
}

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
    EXPECT_EQ(SaveMasks(WriteCommaList(entered)), entered) << testing::PrintToString(entered);
  }
}

class BackupStep : public StepTest {
 protected:
  static ActionParams SaveParams(const Lines& masks) {
    ActionParams params;
    params.Add(L"РежимСохранения", L"1");
    params.Add(L"Файлы", WriteCommaList(masks));
    return params;
  }
  static ActionParams UnloadParams(const std::wstring& password, bool users) {
    ActionParams params;
    params.Add(L"РежимСохранения", L"2");
    params.Add(L"СписокПользователей", users ? L"1" : L"0");
    params.Add(L"ПарольНаАрхив", password);
    return params;
  }

  ScriptedExpander expander;
};

const Lines kSaveLines = {L"1 Сохранение данных (%s)", L"2 Установка имени архива",
                          L"2 Установка списка файлов", L"2 Сохранения данных"};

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
    EXPECT_EQ(log.lines, WithTitle(kSaveLines, base.title));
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
    expected.insert(expected.end(), c.more.begin(), c.more.end());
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

TEST_F(BackupStep, AbortWhileSavingSendsNothingMore) {
  const std::wstring base = MakeBase(L"База", L"4.12", {{L"SC1.DBF", "dbf"}});
  Faults("delay.save=3000\n");
  Configurator& configurator = Start(base);
  RecordingLog log;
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
    EXPECT_EQ(log.lines,
              (Lines{L"1 Выгрузка данных (Склад)", L"2 Настройка выгрузки", L"2 Выгрузка данных"}));
    EXPECT_EQ(log.Shown().find(secret), std::wstring::npos);
    Close(configurator);

    const std::string description = ZipEntryData(archive, L"unload.txt");
    EXPECT_NE(description.find(c.description), std::string::npos) << description;
    const Lines names = ZipNames(archive);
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
// missing file tells them apart.
TEST_F(BackupStep, UnloadThatWroteNoFileFailsWithTheConfiguratorsMessage) {
  const std::wstring base = MakeBase(L"Склад");
  const std::wstring target = Root() + L"нет такой папки\\Склад.zip";
  Configurator& configurator = Start(base);
  RecordingLog log;
  EXPECT_FALSE(RunBackupStep(UnloadParams(L"", false), RunOf(configurator, L"Склад", target), log));
  EXPECT_EQ(log.lines, (Lines{L"1 Выгрузка данных (Склад)", L"2 Настройка выгрузки",
                              L"2 Выгрузка данных", L"2! Невозможно создать файл " + target}));
  EXPECT_TRUE(configurator.Running());
}

}  // namespace
}  // namespace vedaris::step_tests
