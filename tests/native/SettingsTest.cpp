#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "core/Cp1251.h"
#include "core/Error.h"
#include "platform/FakeDataProtection.h"
#include "platform/MemoryFiles.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;

Action MakeAction(std::wstring name, Lines lines, bool checked = false) {
  return Action{std::move(name), ActionParams(std::move(lines)), checked};
}

std::string Bytes(const std::wstring& text) {
  return EncodeCp1251(text);
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.Start(L"C:\\Ведарис\\vedaris.exe"); }

  MemoryFiles files;
  FakeDataProtection protection{L"admin"};
  Settings settings{files, protection};
};

TEST_F(SettingsTest, StartsAsNewSettingsBesideTheProgram) {
  EXPECT_EQ(settings.ProgramFolder(), L"C:\\Ведарис\\");
  EXPECT_EQ(settings.DefaultSettingsPath(), L"C:\\Ведарис\\default.ini");
  EXPECT_EQ(settings.State(), SettingsState::New);
  EXPECT_TRUE(settings.SettingsChanged());
  EXPECT_EQ(settings.SettingsFileName(), L"");
  EXPECT_EQ(settings.SettingsFolder(), L"");
  EXPECT_EQ(settings.CurrentPath(), L"");
  EXPECT_EQ(settings.Title(), L"Ведарис v1.15.1 НОВАЯ *");
  // No default.ini: loading it changes nothing.
  EXPECT_EQ(settings.Load(settings.DefaultSettingsPath()).status, LoadStatus::Missing);
  EXPECT_EQ(settings.State(), SettingsState::New);
}

TEST_F(SettingsTest, TheSaveDialogOpensInTheProgramFolder) {
  struct Case {
    std::wstring exe, folder, file;
  };
  const Case cases[] = {
      {L"C:\\Ведарис\\vedaris.exe", L"C:\\Ведарис", L"C:\\Ведарис\\default.ini"},
      {L"C:\\vedaris.exe", L"C:\\", L"C:\\default.ini"},
      {L"\\\\server\\share\\vedaris.exe", L"\\\\server\\share", L"\\\\server\\share\\default.ini"},
  };
  for (const Case& c : cases) {
    settings.Start(c.exe);
    EXPECT_EQ(settings.SaveDialogFolder(), c.folder) << c.exe;
    EXPECT_EQ(settings.SaveDialogFileName(), c.file) << c.exe;
  }
}

TEST_F(SettingsTest, TitleFollowsEveryChangeOfState) {
  const std::vector<Action> list = {MakeAction(L"Копия", {L"ТипДействия=1"})};
  struct Step {
    const char* what;
    std::function<void()> run;
    SettingsState state;
    std::wstring title;
  };
  const Step steps[] = {
      {"mark while new", [&] { settings.MarkChanged(); }, SettingsState::New,
       L"Ведарис v1.15.1 НОВАЯ *"},
      {"save", [&] { settings.Save(list, L"D:\\Настройки\\Сервер.ini"); }, SettingsState::Saved,
       L"Ведарис v1.15.1 [Сервер.ini]"},
      {"mark", [&] { settings.MarkChanged(); }, SettingsState::Changed,
       L"Ведарис v1.15.1 [Сервер.ini] *"},
      {"missing file", [&] { settings.Load(L"D:\\нет.ini"); }, SettingsState::Changed,
       L"Ведарис v1.15.1 [Сервер.ini] *"},
      {"bad format",
       [&] {
         files.Put(L"D:\\плохой.ini", "[Другое]\r\nk=1\r\n");
         settings.Load(L"D:\\плохой.ini");
       },
       SettingsState::Changed, L"Ведарис v1.15.1 [Сервер.ini] *"},
      {"load", [&] { settings.Load(L"d:\\настройки\\сервер.ini"); }, SettingsState::Saved,
       L"Ведарис v1.15.1 [сервер.ini]"},
      {"new", [&] { settings.New(); }, SettingsState::New, L"Ведарис v1.15.1 НОВАЯ *"},
      {"save again", [&] { settings.Save(list, L"Сервер.ini"); }, SettingsState::Saved,
       L"Ведарис v1.15.1 [Сервер.ini]"},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(settings.State(), step.state) << step.what;
    EXPECT_EQ(settings.Title(), step.title) << step.what;
  }
}

TEST_F(SettingsTest, LoadsTheActionsAFileNames) {
  const std::wstring foreign = FakeDataProtection(L"other").Protect(L"чужой");
  const std::wstring mine = protection.Protect(L"секрет");
  struct Case {
    const char* what;
    std::wstring text;
    LoadStatus status;
    std::vector<Action> actions;
  };
  const Case cases[] = {
      {"no list section", L"[Действие1]\r\nТипДействия=1\r\n", LoadStatus::BadFormat, {}},
      {"empty list section",
       L"[ДЕЙСТВИЯ]\r\n[Действие1]\r\nТипДействия=1\r\n",
       LoadStatus::BadFormat,
       {}},
      {"empty file", L"", LoadStatus::BadFormat, {}},
      {"list names no present section",
       L"[ДЕЙСТВИЯ]\r\nДействие1=А\r\n[Действие1]\r\n",
       LoadStatus::Loaded,
       {}},
      {"keys of another form, file order, case of names ignored",
       L"[действия]\r\nВторое=Б\r\nПервое= А \r\nНет=В\r\n"
       L"[Первое]\r\nТипДействия=2\r\nПутьДоПриложения=\"a.exe\"\r\n[второе]\r\nТипДействия=1\r\n",
       LoadStatus::Loaded,
       {MakeAction(L"Б", {L"ТипДействия=1"}),
        MakeAction(L"А", {L"ТипДействия=2", L"ПутьДоПриложения=a.exe"})}},
      {"a section named twice gives two actions",
       L"[ДЕЙСТВИЯ]\r\nД1=Раз\r\nД2=Два\r\nд1=Три\r\n[Д1]\r\nТипДействия=3\r\n[Д2]\r\nx=\r\n",
       LoadStatus::Loaded,
       {MakeAction(L"Раз", {L"ТипДействия=3"}), MakeAction(L"Два", {L"x="}),
        MakeAction(L"Три", {L"ТипДействия=3"})}},
      {"passwords stay as the file has them, protected or plain",
       L"[ДЕЙСТВИЯ]\r\nД=Пароли\r\n[Д]\r\nПароль=простой\r\nПарольНаАрхив=" + mine +
           L"\r\nпароль=" + foreign + L"\r\n",
       LoadStatus::Loaded,
       {MakeAction(L"Пароли", {L"Пароль=простой", L"ПарольНаАрхив=" + mine, L"пароль=" + foreign})}},
  };
  for (const Case& c : cases) {
    files.Put(L"C:\\s.ini", Bytes(c.text));
    settings.New();
    const LoadResult result = settings.Load(L"C:\\s.ini");
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.actions, c.actions) << c.what;
    EXPECT_EQ(settings.State(),
              c.status == LoadStatus::Loaded ? SettingsState::Saved : SettingsState::New)
        << c.what;
  }
}

// Where a password is used, it is opened: mine opens, another user's or a damaged one is empty
// (and said not to open) and never shown, a plain one of an older file is taken as it stands, and
// only password keys are opened. Protecting the wizard's passwords again gives values that open to
// the same text.
TEST_F(SettingsTest, PasswordsOpenWhereTheyAreUsed) {
  const std::wstring foreign = FakeDataProtection(L"other").Protect(L"чужой");
  const std::wstring mine = protection.Protect(L"секрет");
  const ActionParams stored({L"Пароль=простой", L"ПарольНаАрхив=" + mine, L"пароль=" + foreign,
                             L"ПАРОЛЬНААРХИВ=DPAPI:@@@", L"Другое=" + mine, L"Пароль="});
  SealedPasswords sealed{true, true};
  const ActionParams opened = OpenPasswords(stored, protection, &sealed);
  EXPECT_EQ(opened.Lines(),
            (std::vector<std::wstring>{L"Пароль=простой", L"ПарольНаАрхив=секрет", L"пароль=",
                                       L"ПАРОЛЬНААРХИВ=", L"Другое=" + mine, L"Пароль="}));
  // The lines that do not open are not the ones an action reads.
  EXPECT_EQ(sealed, (SealedPasswords{false, false}));

  // Which of the two passwords does not open, as every reader of the action takes them: by the
  // first line of the key. Not opening is not being empty.
  struct Case {
    std::vector<std::wstring> lines;
    SealedPasswords sealed;
  };
  const Case cases[] = {
      {{L"Пароль=" + foreign, L"ПарольНаАрхив=" + mine}, {true, false}},
      {{L"ПарольНаАрхив=DPAPI:@@@", L"Пароль="}, {false, true}},
      {{L"пароль=" + foreign, L"парольнаархив=" + foreign, L"Пароль=" + mine}, {true, true}},
      {{L"Пароль=", L"ПарольНаАрхив=", L"Другое=" + foreign}, {false, false}},
      {{L"Пароль=DPAPI:"}, {true, false}},
  };
  for (const Case& c : cases) {
    SealedPasswords found;
    OpenPasswords(ActionParams(c.lines), protection, &found);
    EXPECT_EQ(found, c.sealed) << c.lines.size() << " lines, first " << c.lines[0].size();
  }

  ActionParams typed({L"ТипДействия=0", L"Пароль=DPAPI:набрано", L"ПарольНаАрхив=", L"x=y"});
  ProtectPasswords(typed, protection);
  EXPECT_NE(typed.Value(L"Пароль"), L"DPAPI:набрано");
  EXPECT_EQ(OpenPasswords(typed, protection).Lines(),
            (std::vector<std::wstring>{L"ТипДействия=0", L"Пароль=DPAPI:набрано",
                                       L"ПарольНаАрхив=", L"x=y"}));
}

// A damaged file of 30 KB that names one section of 3,000 lines 3,000 times would be nine million
// lines in memory. The repeats are still given, but the list stays within a few times the file.
TEST_F(SettingsTest, ASectionNamedThousandsOfTimesDoesNotFillTheMemory) {
  std::wstring text = L"[ДЕЙСТВИЯ]\r\n";
  for (int i = 0; i < 3000; ++i) text += L"a=x\r\n";
  text += L"[a]\r\n";
  for (int i = 0; i < 3000; ++i) text += L"k=v\r\n";
  files.Put(L"C:\\s.ini", Bytes(text));
  const LoadResult result = settings.Load(L"C:\\s.ini");
  ASSERT_EQ(result.status, LoadStatus::Loaded);
  ASSERT_GE(result.actions.size(), 2u);
  const Action expected = MakeAction(L"x", Lines(3000, L"k=v"));
  std::size_t listSize = 0;
  for (const Action& action : result.actions) {
    EXPECT_EQ(action, expected);
    for (const std::wstring& line : action.params.Lines()) listSize += line.size();
  }
  EXPECT_LE(listSize, 8 * text.size());
}

TEST_F(SettingsTest, WritesTheListInItsOwnLayout) {
  const std::vector<Action> list = {
      MakeAction(L"Архив", {L"ТипДействия=0", L"Режим=1", L"Пароль=", L"Файлы=*.dbf,\"a b\""}),
      MakeAction(L"Запуск", {L"ТипДействия=2", L"ПараметрыЗапуска= /x=1"}, true),
  };
  settings.Save(list, L"C:\\s.ini");
  EXPECT_EQ(files.Get(L"C:\\s.ini"), Bytes(L"[ДЕЙСТВИЯ]\r\n"
                                           L"Действие1=Архив\r\n"
                                           L"Действие2=Запуск\r\n"
                                           L"\r\n"
                                           L"[Действие1]\r\n"
                                           L"ТипДействия=0\r\n"
                                           L"Режим=1\r\n"
                                           L"Пароль=\r\n"
                                           L"Файлы=*.dbf,\"a b\"\r\n"
                                           L"\r\n"
                                           L"[Действие2]\r\n"
                                           L"ТипДействия=2\r\n"
                                           L"ПараметрыЗапуска=\" /x=1\"\r\n"));
}

TEST_F(SettingsTest, ASaveAndALoadGiveTheListBack) {
  const std::vector<Action> list = {
      MakeAction(L"  Пробелы  ",
                 {L"ТипДействия=2", L"ПутьДоПриложения=\"C:\\a b\\x.exe\"",
                  L"ПараметрыЗапуска= -q ", L"ОжидатьОкончания=1"},
                 true),
      MakeAction(L"", {L"ТипДействия=0", L"Пароль=Сек ret=1", L"ПарольНаАрхив=\"кавычки\""}),
      MakeAction(L"Ёжик", {L"ТипДействия=1", L"Файлы=*.*,"}),
  };
  settings.Save(list, L"C:\\s.ini");
  const std::string bytes = files.Get(L"C:\\s.ini");
  EXPECT_EQ(bytes.find(Bytes(L"Сек ret")), std::string::npos) << "a password in the clear";
  EXPECT_EQ(bytes.find(Bytes(L"кавычки")), std::string::npos) << "a password in the clear";

  const LoadResult back = settings.Load(L"C:\\s.ini");
  ASSERT_EQ(back.status, LoadStatus::Loaded);
  // Everything comes back as it was, blanks and quotes around a value too: the file keeps such a
  // value in one more pair of quotes. A password opens to exactly what it was, since only its
  // protected form is in the file. No tick survives.
  std::vector<Action> expected = list;
  expected[0].checked = false;
  std::vector<Action> opened = back.actions;
  for (Action& action : opened) action.params = OpenPasswords(action.params, protection);
  EXPECT_EQ(opened, expected);
  // The loaded list saves to the same bytes: its passwords are written back as they were read.
  settings.Save(back.actions, L"C:\\s.ini");
  EXPECT_EQ(files.Get(L"C:\\s.ini"), bytes);
}

TEST_F(SettingsTest, ASaveRewritesTheWholeFile) {
  files.Put(L"C:\\s.ini",
            Bytes(L"[ДЕЙСТВИЯ]\r\nПервое=А\r\nВторое=Б\r\n[Первое]\r\nТипДействия=1\r\n"
                  L"[Второе]\r\nТипДействия=2\r\n[Чужое]\r\nk=v\r\n"));
  const LoadResult loaded = settings.Load(L"C:\\s.ini");
  ASSERT_EQ(loaded.actions.size(), 2u);
  settings.Save(loaded.actions, settings.CurrentPath());
  EXPECT_EQ(
      files.Get(L"C:\\s.ini"),
      Bytes(L"[ДЕЙСТВИЯ]\r\nДействие1=А\r\nДействие2=Б\r\n\r\n[Действие1]\r\nТипДействия=1\r\n"
            L"\r\n[Действие2]\r\nТипДействия=2\r\n"));
}

TEST_F(SettingsTest, SavingAnEmptyListDeletesTheFile) {
  files.Put(L"C:\\s.ini", Bytes(L"[ДЕЙСТВИЯ]\r\nД=А\r\n[Д]\r\nТипДействия=1\r\n"));
  ASSERT_EQ(settings.Load(L"C:\\s.ini").status, LoadStatus::Loaded);
  settings.MarkChanged();
  settings.Save({}, settings.CurrentPath());
  EXPECT_FALSE(files.Exists(L"C:\\s.ini"));
  EXPECT_EQ(files.Count(), 0u);
  EXPECT_EQ(settings.Title(), L"Ведарис v1.15.1 [s.ini]");
  EXPECT_EQ(settings.Load(L"C:\\s.ini").status, LoadStatus::Missing);
  EXPECT_EQ(settings.State(), SettingsState::Saved);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFileAndTheState) {
  const std::string old = Bytes(L"[ДЕЙСТВИЯ]\r\nД=А\r\n[Д]\r\nТипДействия=1\r\n");
  files.Put(L"C:\\ro\\s.ini", old);
  files.RefuseChangesUnder(L"C:\\RO\\");
  ASSERT_EQ(settings.Load(L"C:\\ro\\s.ini").status, LoadStatus::Loaded);
  settings.MarkChanged();
  const std::vector<Action> list = {MakeAction(L"Новое", {L"ТипДействия=2", L"Пароль=x"})};

  struct Case {
    const char* what;
    std::function<void()> save;
  };
  const Case cases[] = {
      {"read-only folder", [&] { settings.Save(list, L"C:\\ro\\s.ini"); }},
      {"empty list in a read-only folder", [&] { settings.Save({}, L"C:\\ro\\s.ini"); }},
      {"new file in a read-only folder", [&] { settings.Save(list, L"C:\\ro\\new.ini"); }},
      {"password protection refused",
       [&] {
         protection.refuse = true;
         settings.Save(list, L"C:\\other.ini");
       }},
      {"password too long for the file",
       [&] {
         protection.refuse = false;
         settings.Save({MakeAction(L"Д", {L"Пароль=" + std::wstring(1500, L'x')})},
                       L"C:\\other.ini");
       }},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(c.save(), Error) << c.what;
    EXPECT_EQ(files.Get(L"C:\\ro\\s.ini"), old) << c.what;
    EXPECT_EQ(files.Count(), 1u) << c.what;
    EXPECT_EQ(settings.Title(), L"Ведарис v1.15.1 [s.ini] *") << c.what;
    EXPECT_EQ(settings.CurrentPath(), L"C:\\ro\\s.ini") << c.what;
  }
  try {
    settings.Save(list, L"C:\\ro\\s.ini");
    ADD_FAILURE() << "the save into a read-only folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), L"C:\\ro\\s.ini");
    EXPECT_NE(e.Message().find(L"C:\\ro\\s.ini"), std::wstring::npos);
  }
}

TEST(SettingsLoad, AnUnreadableFileChangesNothing) {
  FakeDataProtection protection;
  struct Unreadable : MemoryFiles {
    std::string ReadAll(const std::wstring& path) override {
      throw FileError(L"Не удалось прочитать файл \"" + path + L"\".", path);
    }
  } unreadable;
  unreadable.Put(L"C:\\s.ini", "x");
  Settings other(unreadable, protection);
  other.Start(L"C:\\vedaris.exe");
  other.Save({MakeAction(L"А", {L"ТипДействия=1"})}, L"C:\\cur.ini");
  EXPECT_THROW(other.Load(L"C:\\s.ini"), FileError);
  EXPECT_EQ(other.CurrentPath(), L"C:\\cur.ini");
  EXPECT_EQ(other.State(), SettingsState::Saved);
}

TEST(SaveQuestion, AsksOnlyWhenChangedAndGoesOnUnlessCancelled) {
  struct Case {
    bool changed;
    SaveAnswer answer;
    bool asked, saved, proceeds;
  };
  const Case cases[] = {
      {false, SaveAnswer::Yes, false, false, true},
      {true, SaveAnswer::Yes, true, true, true},
      {true, SaveAnswer::No, true, false, true},
      {true, SaveAnswer::Cancel, true, false, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    bool saved = false;
    const bool proceeds = AskToSaveChanges(
        c.changed,
        [&] {
          asked = true;
          return c.answer;
        },
        [&] { saved = true; });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(proceeds, c.proceeds);
  }
}

TEST(SaveQuestion, AFailedSaveStopsTheOperation) {
  bool proceeded = false;
  EXPECT_THROW(proceeded = AskToSaveChanges(
                   true, [] { return SaveAnswer::Yes; },
                   [] { throw FileError(L"Не удалось записать файл \"x\".", L"x"); }),
               FileError);
  EXPECT_FALSE(proceeded);
}

}  // namespace
}  // namespace vedaris
