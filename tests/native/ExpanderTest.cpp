#include "templates/Expander.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestCollation.h"
#include "bases/BaseList.h"
#include "core/Error.h"
#include "platform/MemoryFiles.h"
#include "platform/MemoryRegistry.h"
#include "templates/OneCPath.h"
#include "tools/fixtures/MdFixture.h"
#include "TestCollation.h"

namespace vedaris {
namespace {

class FixedClock : public Clock {
 public:
  LocalDateTime Now() override {
    ++reads;
    return now;
  }
  LocalDateTime now{2024, 3, 5, 9, 7, 3};
  int reads = 0;
};

class FakeSystem : public SystemValues {
 public:
  std::optional<std::wstring> Query(SystemValueKind kind) override {
    auto it = values.find(kind);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::wstring ExecutablePath() override { return executable; }
  std::optional<std::wstring> OneCExecutable() override { return oneC; }

  std::map<SystemValueKind, std::wstring> values{
      {SystemValueKind::TempFolder, L"C:\\TEMP\\"},
      {SystemValueKind::SystemFolder, L"C:\\WINDOWS\\system32"},
      {SystemValueKind::WindowsFolder, L"D:\\WINNT"},
      {SystemValueKind::UserName, L"Админ"},
      {SystemValueKind::ComputerName, L"BUH-01"},
  };
  std::wstring executable = L"C:\\Tools\\Upd\\prog.exe";
  std::optional<std::wstring> oneC;
};

// Answers the dialogs from a script and keeps what each was opened with.
class ScriptedDialogs : public FileDialogs {
 public:
  struct Call {
    std::wstring title;
    std::wstring filter;  // file dialog only
    std::wstring start;   // folder to open on, or the initial file name
  };

  std::optional<std::wstring> ChooseFolder(const std::wstring& title,
                                           const std::wstring& startFolder) override {
    folderCalls.push_back({title, L"", startFolder});
    return Next(folderAnswers);
  }
  std::optional<std::wstring> ChooseFile(const std::wstring& title, const std::wstring& filter,
                                         const std::wstring& initialFile) override {
    fileCalls.push_back({title, filter, initialFile});
    return Next(fileAnswers);
  }

  std::deque<std::optional<std::wstring>> folderAnswers;
  std::deque<std::optional<std::wstring>> fileAnswers;
  std::vector<Call> folderCalls;
  std::vector<Call> fileCalls;

 private:
  static std::optional<std::wstring> Next(std::deque<std::optional<std::wstring>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::wstring> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The selection window's grid: nullopt rows are headings (or the empty row). `user` plays the
// user while the window is shown and returns whether "Выбрать" closed it.
class FakeBaseWindow : public BaseSelectionWindow {
 public:
  void SetCaption(const std::wstring& text) override { caption = text; }
  void SetMultiChoice(bool value) override { multiChoice = value; }
  void ShowChooseButton() override { chooseShown = true; }
  void SetCancelCaption(const std::wstring& text) override { cancelCaption = text; }
  void EnableMarkButtons(bool value) override { markButtons = value; }
  void SetUpdateConfiguration(const UpdateConfigurationBox& value) override { box = value; }

  int RowCount() override { return static_cast<int>(rows.size()) + 1; }
  std::optional<std::wstring> RowBasePath(int row) override {
    if (row < 1 || row > static_cast<int>(rows.size())) return std::nullopt;
    return rows[row - 1];
  }
  bool RowMarked(int row) override { return marks.at(row - 1); }
  void SetRowMarked(int row, bool value) override { marks.at(row - 1) = value; }
  int CurrentRow() override { return current; }
  void SetCurrentRow(int row) override { current = row; }

  bool ShowModal() override {
    ++shows;
    return user ? user(*this) : false;
  }

  std::vector<std::optional<std::wstring>> rows;
  std::vector<bool> marks;
  int current = 1;
  std::function<bool(FakeBaseWindow&)> user;

  std::wstring caption;
  bool multiChoice = false;
  bool chooseShown = false;
  std::wstring cancelCaption;
  bool markButtons = false;
  UpdateConfigurationBox box{true, L"stale", 7, L"stale", L"stale"};
  int shows = 0;
};

class FakeBases : public RegisteredBases {
 public:
  std::vector<RegisteredBase> Bases() override { return list; }
  std::vector<RegisteredBase> list;
};

class FakeConfigurations : public ConfigurationReader {
 public:
  CfgInfo ReadCfgInfo(const std::wstring& file) override {
    if (file == unreadable) throw FileError(L"Ошибка чтения файла " + file, file);
    auto it = files.find(file);
    return it == files.end() ? CfgInfo() : it->second;
  }
  std::map<std::wstring, CfgInfo> files;
  std::wstring unreadable;
};

constexpr wchar_t kBase1[] = L"C:\\Base 1\\";
constexpr wchar_t kBase2[] = L"D:\\B2\\";
constexpr wchar_t kBase3[] = L"E:\\Склад\\";

class ExpanderTest : public ::testing::Test {
 protected:
  ExpanderTest() {
    services.clock = &clock;
    services.system = &system;
    services.dialogs = &dialogs;
    services.bases = &bases;
    services.baseWindow = &window;
    services.configurations = &configurations;
    // A heading row, then three bases, as the window groups them.
    window.rows = {std::nullopt, std::wstring(kBase1), std::wstring(kBase2), std::wstring(kBase3)};
    window.marks.assign(window.rows.size(), false);
    bases.list = {{kBase1, L"Бухгалтерия"}, {kBase2, L"Зарплата"}, {kBase3, L"Склад"}};
  }

  std::wstring Expand(std::wstring_view text, bool interactive = true,
                      std::wstring_view caption = L"") {
    return Expander(memory, services).ExpandTemplates(text, interactive, caption);
  }

  FixedClock clock;
  FakeSystem system;
  ScriptedDialogs dialogs;
  FakeBases bases;
  FakeBaseWindow window;
  FakeConfigurations configurations;
  ExpanderServices services;
  TemplateMemory memory;
};

// Marks rows by their paths and confirms the window.
std::function<bool(FakeBaseWindow&)> MarkAndChoose(std::vector<std::wstring> paths) {
  return [paths](FakeBaseWindow& w) {
    for (std::size_t i = 0; i < w.rows.size(); ++i) {
      if (!w.rows[i]) continue;
      for (const std::wstring& path : paths)
        if (*w.rows[i] == path) w.marks[i] = true;
    }
    return true;
  };
}

std::function<bool(FakeBaseWindow&)> SelectAndChoose(int row) {
  return [row](FakeBaseWindow& w) {
    w.current = row;
    return true;
  };
}

struct ValueCase {
  const wchar_t* text;
  const wchar_t* expected;
};

TEST_F(ExpanderTest, ExpandsValueTemplatesLeftToRight) {
  const ValueCase cases[] = {
      {L"", L""},
      {L"C:\\Архив\\base.zip", L"C:\\Архив\\base.zip"},
      {L"%дата%", L"20240305"},
      {L"%ДАТА%", L"20240305"},
      {L"%ДАТА|x%", L"20240305"},
      {L"Архив_%ДАТА%.zip", L"Архив_20240305.zip"},
      {L"%ВРЕМЯ%", L"090703"},
      {L"%Дата%-%время%", L"20240305-090703"},
      {L"abc%ДАТА", L"abc20240305"},
      {L"скидка 100%", L""},
      {L"%НЕТ%", L""},
      {L"%ДАТА%%НЕТ%x", L""},
      {L"%%", L""},
      {L"%ИМЯ%_%ДАТА%", L"%ИМЯ%_20240305"},
      {L"%имя%", L"%ИМЯ%"},
      {L"%имя|x%", L"%ИМЯ%"},
      {L"%TEMP%x.log", L"C:\\TEMP\\x.log"},
      {L"%temp%%Temp%", L"C:\\TEMP\\C:\\TEMP\\"},
      {L"%SYSTEM%\\cmd.exe", L"C:\\WINDOWS\\system32\\cmd.exe"},
      {L"%WINDOWS%", L"D:\\WINNT"},
      {L"%PFILES%\\1Cv77", L"D:\\PROGRAM FILES\\1Cv77"},
      {L"%pfiles%", L"D:\\PROGRAM FILES"},
      {L"%USER%@%COMP%", L"Админ@BUH-01"},
      {L"%CURRENT%\\default.ini", L"C:\\Tools\\Upd\\default.ini"},
      {L"%ПУТЬ1С%", L""},  // 1C:Enterprise not registered
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(Expand(c.text), c.expected) << "text: " << testing::PrintToString(c.text);
  }
}

TEST_F(ExpanderTest, NeverScansAValueAgain) {
  system.values[SystemValueKind::UserName] = L"a%ДАТА%b";
  system.oneC = L"C:\\1Cv77\\BIN\\1cv7s.exe";
  EXPECT_EQ(Expand(L"%USER%|%путь1с%"), L"a%ДАТА%b|C:\\1Cv77\\BIN\\1cv7s.exe");
}

TEST_F(ExpanderTest, ReadsTheClockAtEveryOccurrence) {
  EXPECT_EQ(Expand(L"%ДАТА%%ВРЕМЯ%%ДАТА%"),
            L"20240305090703"
            L"20240305");
  EXPECT_EQ(clock.reads, 3);
  clock.now = {987, 12, 31, 23, 59, 0};
  EXPECT_EQ(Expand(L"%ДАТА% %ВРЕМЯ%"), L"09871231 235900");
}

TEST_F(ExpanderTest, SystemValuesFitABufferOf128Characters) {
  const std::wstring fits(127, L'a');
  const std::wstring tooLong(128, L'a');
  const struct {
    SystemValueKind kind;
    const wchar_t* text;
  } kinds[] = {{SystemValueKind::TempFolder, L"%TEMP%"},
               {SystemValueKind::SystemFolder, L"%SYSTEM%"},
               {SystemValueKind::WindowsFolder, L"%WINDOWS%"},
               {SystemValueKind::UserName, L"%USER%"},
               {SystemValueKind::ComputerName, L"%COMP%"}};
  for (const auto& k : kinds) {
    system.values[k.kind] = fits;
    EXPECT_EQ(Expand(k.text), fits) << testing::PrintToString(k.text);
    system.values[k.kind] = tooLong;
    EXPECT_EQ(Expand(k.text), L"") << testing::PrintToString(k.text);
    system.values.erase(k.kind);  // a failed query
    EXPECT_EQ(Expand(k.text), L"") << testing::PrintToString(k.text);
  }
  // %PFILES% reads the Windows folder the same way, and needs its drive part.
  system.values[SystemValueKind::WindowsFolder] = L"C:\\" + std::wstring(124, L'w');
  EXPECT_EQ(Expand(L"%PFILES%"), L"C:\\PROGRAM FILES");
  system.values[SystemValueKind::WindowsFolder] = tooLong;
  EXPECT_EQ(Expand(L"%PFILES%"), L"");
  system.values[SystemValueKind::WindowsFolder] = L"C:";
  EXPECT_EQ(Expand(L"%PFILES%"), L"");
}

TEST_F(ExpanderTest, CurrentIsTheProgramFolderWithoutItsSeparator) {
  const ValueCase cases[] = {
      {L"C:\\Tools\\Upd\\prog.exe", L"C:\\Tools\\Upd"},
      {L"C:\\prog.exe", L"C:"},
      {L"prog.exe", L""},
  };
  for (const ValueCase& c : cases) {
    system.executable = c.text;
    EXPECT_EQ(Expand(L"%CURRENT%"), c.expected) << testing::PrintToString(c.text);
  }
}

TEST_F(ExpanderTest, DialogTemplatesNeedInteractive) {
  dialogs.folderAnswers = {L"C:\\A"};
  window.user = MarkAndChoose({kBase1});
  for (const wchar_t* text : {L"%ПУТЬ%x", L"%ФАЙЛ%", L"%БАЗА%", L"%БАЗЫ%", L"%ДАТА%%путь%"}) {
    EXPECT_EQ(Expand(text, false), L"") << testing::PrintToString(text);
  }
  EXPECT_TRUE(dialogs.folderCalls.empty());
  EXPECT_EQ(window.shows, 0);
}

// A run without a person says which template gave nothing; only the dialog templates need one.
TEST_F(ExpanderTest, TellsWhichTemplateGaveNothing) {
  struct Case {
    const wchar_t* text;
    const wchar_t* emptyTemplate;  // "" when the text expanded
    bool dialog;
  };
  const Case cases[] = {
      {L"%ДАТА%\\%путь%\\x.zip", L"%ПУТЬ%", true},
      {L"%Базы|D:\\Новая\\1cv7.md%", L"%БАЗЫ%", true},
      {L" %файл| *.txt% ", L"%ФАЙЛ%", true},
      {L"%БАЗА%", L"%БАЗА%", true},
      {L"%НЕТТАКОГО%%ПУТЬ%", L"%НЕТТАКОГО%", false},
      {L"%ВСЕБАЗЫ|C:\\нет.md%", L"%ВСЕБАЗЫ%", false},
      {L"C:\\%ДАТА%.zip", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::wstring emptyTemplate = L"stale";
    const std::wstring value =
        Expander(memory, services).ExpandTemplates(c.text, false, L"", &emptyTemplate);
    EXPECT_EQ(emptyTemplate, c.emptyTemplate);
    EXPECT_EQ(value.empty(), !emptyTemplate.empty());
    EXPECT_EQ(IsDialogTemplate(emptyTemplate), c.dialog);
  }
  EXPECT_EQ(window.shows, 0);
}

TEST_F(ExpanderTest, PathTwiceOpensTheSecondDialogOnTheFirstChoice) {
  dialogs.folderAnswers = {L"C:\\A", L"D:\\"};
  EXPECT_EQ(Expand(L"%ПУТЬ%%ПУТЬ%"), L"C:\\A\\D:\\");
  ASSERT_EQ(dialogs.folderCalls.size(), 2u);
  EXPECT_EQ(dialogs.folderCalls[0].title, L"Выбор каталога");
  EXPECT_EQ(dialogs.folderCalls[0].start, L"");
  EXPECT_EQ(dialogs.folderCalls[1].start, L"C:\\A");
  EXPECT_EQ(memory.lastFolder, L"D:\\");
}

TEST_F(ExpanderTest, CancelledDialogStopsTheExpansionAtOnce) {
  memory.lastFolder = L"C:\\Old";
  dialogs.folderAnswers = {std::nullopt};
  window.user = MarkAndChoose({kBase1});
  EXPECT_EQ(Expand(L"%ПУТЬ%x%БАЗЫ%"), L"");
  EXPECT_EQ(window.shows, 0);
  EXPECT_EQ(memory.lastFolder, L"C:\\Old");

  // A confirmed dialog is remembered even when a later template fails.
  dialogs.folderAnswers = {L"C:\\New"};
  EXPECT_EQ(Expand(L"%ПУТЬ%%НЕТ%%ФАЙЛ%"), L"");
  EXPECT_EQ(memory.lastFolder, L"C:\\New");
  EXPECT_TRUE(dialogs.fileCalls.empty());

  // A confirmed folder dialog without a folder is no choice.
  dialogs.folderAnswers = {L""};
  EXPECT_EQ(Expand(L"%ПУТЬ%"), L"");
  EXPECT_EQ(memory.lastFolder, L"C:\\New");
}

TEST_F(ExpanderTest, FileDialogTakesTheFilterAndStartsOnTheLastFile) {
  dialogs.fileAnswers = {L"C:\\My Docs\\a b.txt", std::nullopt, L"D:\\x.cfg"};
  EXPECT_EQ(Expand(L"%ФАЙЛ|Text|*.txt|Все|*.*%"), L"C:\\My Docs\\a b.txt");
  EXPECT_EQ(Expand(L"%файл%"), L"");
  EXPECT_EQ(memory.lastFile, L"C:\\My Docs\\a b.txt");
  EXPECT_EQ(Expand(L"[%ФАЙЛ|%]"), L"[D:\\x.cfg]");
  ASSERT_EQ(dialogs.fileCalls.size(), 3u);
  EXPECT_EQ(dialogs.fileCalls[0].title, L"Выбор файла");
  EXPECT_EQ(dialogs.fileCalls[0].filter, L"Text|*.txt|Все|*.*");
  EXPECT_EQ(dialogs.fileCalls[0].start, L"");
  EXPECT_EQ(dialogs.fileCalls[1].filter, L"");
  EXPECT_EQ(dialogs.fileCalls[1].start, L"C:\\My Docs\\a b.txt");
  EXPECT_EQ(dialogs.fileCalls[2].start, L"C:\\My Docs\\a b.txt");
}

TEST_F(ExpanderTest, CaptionTitlesEveryDialogInPlaceOfItsOwnTitle) {
  const struct {
    const wchar_t* text;
    const wchar_t* caption;
    const wchar_t* title;
  } cases[] = {
      {L"%ПУТЬ%", L"Куда копировать", L"Куда копировать"},
      {L"%ФАЙЛ%", L"Запуск приложения", L"Запуск приложения"},
      {L"%БАЗА%", L"", L"Выбор базы"},
      {L"%БАЗА%", L"Выберите базу", L"Выберите базу"},
      {L"%БАЗЫ%", L"", L"Выбор нескольких баз"},
      {L"%БАЗЫ%", L"Выбор базы", L"Выбор базы"},
  };
  window.user = [](FakeBaseWindow&) { return false; };
  for (const auto& c : cases) {
    dialogs.folderCalls.clear();
    dialogs.fileCalls.clear();
    window.caption.clear();
    Expand(c.text, true, c.caption);
    std::wstring title = window.caption;
    if (!dialogs.folderCalls.empty()) title = dialogs.folderCalls[0].title;
    if (!dialogs.fileCalls.empty()) title = dialogs.fileCalls[0].title;
    EXPECT_EQ(title, c.title) << testing::PrintToString(c.text);
  }
}

TEST_F(ExpanderTest, SeveralBasesGiveACommaListAndAreMarkedNextTime) {
  window.user = MarkAndChoose({kBase1, kBase2});
  EXPECT_EQ(Expand(L"%БАЗЫ%"), L"\"C:\\Base 1\\\",D:\\B2\\");
  EXPECT_TRUE(window.multiChoice);
  EXPECT_TRUE(window.chooseShown);
  EXPECT_TRUE(window.markButtons);
  EXPECT_EQ(window.cancelCaption, L"Отмена");
  EXPECT_EQ(memory.lastBases, L"\"C:\\BASE 1\\\",D:\\B2\\");

  // Next time the remembered bases are marked, whatever the user left marked, and X and Y stick
  // to the ends of the list.
  window.marks = {false, false, false, true};
  std::vector<bool> marksWhenShown;
  window.user = [&](FakeBaseWindow& w) {
    marksWhenShown = w.marks;
    return true;
  };
  EXPECT_EQ(Expand(L"X%БАЗЫ%Y"), L"X\"C:\\Base 1\\\",D:\\B2\\Y");
  EXPECT_EQ(marksWhenShown, (std::vector<bool>{false, true, true, false}));
}

TEST_F(ExpanderTest, RemembersBasesWithoutLetterCase) {
  memory.lastBases = L"D:\\B2\\,\"E:\\СКЛАД\\\"";
  std::vector<bool> marksWhenShown;
  window.user = [&](FakeBaseWindow& w) {
    marksWhenShown = w.marks;
    return false;  // cancelled
  };
  EXPECT_EQ(Expand(L"%БАЗЫ%"), L"");
  EXPECT_EQ(marksWhenShown, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(memory.lastBases, L"D:\\B2\\,\"E:\\СКЛАД\\\"");
}

TEST_F(ExpanderTest, OneBaseGivesItsBarePathAndIsPreselectedNextTime) {
  window.user = SelectAndChoose(2);
  EXPECT_EQ(Expand(L"%БАЗА%"), L"C:\\Base 1\\");
  EXPECT_FALSE(window.multiChoice);
  EXPECT_FALSE(window.markButtons);
  EXPECT_EQ(memory.lastBase, L"C:\\BASE 1\\");

  int rowWhenShown = 0;
  window.current = 4;
  window.user = [&](FakeBaseWindow& w) {
    rowWhenShown = w.current;
    return false;
  };
  EXPECT_EQ(Expand(L"%БАЗА%"), L"");
  EXPECT_EQ(rowWhenShown, 2);
  EXPECT_EQ(memory.lastBase, L"C:\\BASE 1\\");

  // A remembered base that is no longer listed leaves the current row as it was.
  memory.lastBase = L"Z:\\GONE\\";
  window.current = 3;
  Expand(L"%БАЗА%");
  EXPECT_EQ(rowWhenShown, 3);
}

TEST_F(ExpanderTest, OneBaseOnAHeadingRowIsNoChoice) {
  window.user = SelectAndChoose(1);  // the heading row
  EXPECT_EQ(Expand(L"%БАЗА%"), L"");
  EXPECT_EQ(memory.lastBase, L"");
}

TEST_F(ExpanderTest, ArgsOfTheBaseTemplatesNameTheUpdateConfiguration) {
  configurations.files[L"C:\\New\\1cv7.md"] = {L"Торговля", L"4.1.2"};
  const UpdateConfigurationBox hidden;
  const UpdateConfigurationBox trade{true, L"Торговля", 412, L"Торговля (4.1.2)",
                                     L"C:\\New\\1cv7.md"};
  const UpdateConfigurationBox missing{true, L"", 0, L" ()", L"C:\\Missing\\1cv7.md"};
  const struct {
    const wchar_t* text;
    const UpdateConfigurationBox& box;
  } cases[] = {
      {L"%БАЗА%", hidden},
      {L"%БАЗА|%", hidden},  // as the executor writes it without a new configuration
      {L"%БАЗЫ|%", hidden},
      {L"%БАЗА|C:\\New\\1cv7.md%", trade},
      {L"%базы|C:\\New\\1cv7.md%", trade},
      {L"%БАЗА|C:\\Missing\\1cv7.md%", missing},
  };
  window.user = [](FakeBaseWindow& w) {
    w.current = 3;
    w.marks = {false, false, true, false};
    return true;
  };
  for (const auto& c : cases) {
    window.box = UpdateConfigurationBox{true, L"stale", 7, L"stale", L"stale"};
    EXPECT_EQ(Expand(c.text), L"D:\\B2\\") << testing::PrintToString(c.text);
    EXPECT_EQ(window.box, c.box) << testing::PrintToString(c.text);
  }
}

TEST_F(ExpanderTest, UnreadableUpdateConfigurationStopsWithTheReadersError) {
  configurations.unreadable = L"C:\\Locked\\1cv7.md";
  window.user = SelectAndChoose(2);
  EXPECT_THROW(Expand(L"%БАЗА|C:\\Locked\\1cv7.md%"), FileError);
  EXPECT_EQ(window.shows, 0);
  EXPECT_EQ(memory.lastBase, L"");
}

TEST_F(ExpanderTest, NameIsTheRegisteredTitleOfTheCurrentBase) {
  const ValueCase cases[] = {
      {kBase2, L"Зарплата"},
      {L"d:\\b2\\", L""},  // differs in letter case only
      {L"F:\\Unknown\\", L""},
  };
  for (const ValueCase& c : cases) {
    memory.currentBase = c.text;
    EXPECT_EQ(Expand(L"%имя%"), c.expected) << testing::PrintToString(c.text);
  }
}

TEST_F(ExpanderTest, ArchiveNameIsResolvedOnceAndNamedPerBase) {
  dialogs.folderAnswers = {L"E:\\Backup"};
  const std::wstring pattern = Expand(L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip", true, L"Выберите путь до архива");
  EXPECT_EQ(pattern, L"E:\\Backup\\%ИМЯ%_20240305.zip");
  std::vector<std::wstring> names;
  for (const RegisteredBase& base : bases.list) {
    memory.currentBase = base.path;
    names.push_back(Expand(pattern, false));
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"E:\\Backup\\Бухгалтерия_20240305.zip",
                                              L"E:\\Backup\\Зарплата_20240305.zip",
                                              L"E:\\Backup\\Склад_20240305.zip"}));
  EXPECT_EQ(dialogs.folderCalls.size(), 1u);
}

TEST_F(ExpanderTest, AllBasesListsEveryRegisteredBaseWithoutADialog) {
  const std::wstring all = L"\"C:\\Base 1\\\",D:\\B2\\,E:\\Склад\\";
  for (bool interactive : {true, false}) {
    EXPECT_EQ(Expand(L"%ВСЕБАЗЫ%", interactive), all);
    EXPECT_EQ(Expand(L"%всебазы|%", interactive), all);  // as the executor writes it without cfg
    EXPECT_EQ(Expand(L"X%ВсеБазы%Y", interactive), L"X" + all + L"Y");
  }
  EXPECT_EQ(window.shows, 0);
  EXPECT_EQ(memory.lastBases, L"");
  EXPECT_FALSE(window.marks[1]);

  bases.list.push_back({L"", L"Значение без имени"});
  EXPECT_EQ(Expand(L"%ВСЕБАЗЫ%"), all);
  bases.list.clear();
  EXPECT_EQ(Expand(L"%ВСЕБАЗЫ%"), L"");  // nothing registered: nothing found
  EXPECT_EQ(Expand(L"%ВСЕБАЗЫ%x"), L"");
}

TEST_F(ExpanderTest, AllBasesWithAConfigurationFileKeepsTheBasesOfThatConfiguration) {
  bases.list.push_back({L"F:\\Нет\\", L"Без файла"});
  configurations.files = {
      {L"C:\\New\\1cv7.md", {L"Торговля", L"4.12"}},
      {L"C:\\Base 1\\1cv7.md", {L"ТОРГОВЛЯ", L"4.11"}},
      {L"D:\\B2\\1cv7.md", {L"Зарплата", L"1.0"}},
      {L"E:\\Склад\\1cv7.md", {L"торговля", L"5.0"}},
      {L"C:\\Empty\\1cv7.md", {L"", L""}},
  };
  configurations.unreadable = L"C:\\Locked\\1cv7.md";
  const ValueCase cases[] = {
      {L"%ВСЕБАЗЫ|C:\\New\\1cv7.md%", L"\"C:\\Base 1\\\",E:\\Склад\\"},
      {L"%ВСЕБАЗЫ|D:\\B2\\1cv7.md%", L"D:\\B2\\"},
      // A filter that names no configuration matches nothing, not the bases without a file.
      {L"%ВСЕБАЗЫ|C:\\Missing\\1cv7.md%", L""},
      {L"%ВСЕБАЗЫ|C:\\Empty\\1cv7.md%", L""},
      {L"%ВСЕБАЗЫ|C:\\Locked\\1cv7.md%", L""},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(Expand(c.text, false), c.expected) << testing::PrintToString(c.text);
  }
  // A base whose own file cannot be read is not taken; the others are.
  configurations.unreadable = L"E:\\Склад\\1cv7.md";
  EXPECT_EQ(Expand(L"%ВСЕБАЗЫ|C:\\New\\1cv7.md%"), L"\"C:\\Base 1\\\"");
  EXPECT_EQ(window.shows, 0);
}

TEST_F(ExpanderTest, MissingServicesGiveNothingInsteadOfFailing) {
  services = ExpanderServices();
  for (const wchar_t* text :
       {L"%ДАТА%", L"%ВРЕМЯ%", L"%TEMP%", L"%PFILES%", L"%CURRENT%", L"%ПУТЬ1С%", L"%ПУТЬ%",
        L"%ФАЙЛ%", L"%БАЗА%", L"%БАЗЫ%", L"%ВСЕБАЗЫ%"}) {
    EXPECT_EQ(Expand(text), L"") << testing::PrintToString(text);
  }
  memory.currentBase = kBase1;
  EXPECT_EQ(Expand(L"%ИМЯ%"), L"");
}

TEST_F(ExpanderTest, ProcessWideExpanderUsesTheInstalledServicesAndMemory) {
  ExpanderMemory().Reset();
  InstallExpanderServices(services);
  SetCurrentBase(kBase3);
  EXPECT_EQ(vedaris::ExpandTemplates(L"%ИМЯ%-%ДАТА%", false, L""), L"Склад-20240305");
  EXPECT_EQ(vedaris::ExpandTemplate(L"%TEMP%", false, L""), L"C:\\TEMP\\");
  EXPECT_EQ(CurrentBase(), kBase3);
  InstallExpanderServices(ExpanderServices());
  ExpanderMemory().Reset();
  EXPECT_EQ(vedaris::ExpandTemplate(L"%TEMP%", false, L""), L"");
  EXPECT_EQ(CurrentBase(), L"");
}

TEST(ExpandTemplateTest, SplitsNameAndArgsAtTheFirstBar) {
  TemplateMemory memory;
  ScriptedDialogs dialogs;
  ExpanderServices services;
  services.dialogs = &dialogs;
  Expander expander(memory, services);
  const struct {
    const wchar_t* token;
    const wchar_t* filter;
  } cases[] = {
      {L"%ФАЙЛ|a|b%", L"a|b"}, {L"%ФАЙЛ|%", L""},
      {L"%ФАЙЛ|", L""},      // no closing "%": nothing is left after dropping the last character
      {L" %файл|x%", L"x"},  // blanks around a token are trimmed
      {L"\t%файл% ", L""},
  };
  for (const auto& c : cases) {
    dialogs.fileCalls.clear();
    dialogs.fileAnswers = {L"f"};
    EXPECT_EQ(expander.ExpandTemplate(c.token, true, L""), L"f") << testing::PrintToString(c.token);
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_EQ(dialogs.fileCalls[0].filter, c.filter) << testing::PrintToString(c.token);
  }
}

TEST(FindOneCExecutableTest, TakesTheFirstSubkeyNamedForOneC) {
  const std::wstring root = L"Software\\1C\\1Cv7\\7.7";
  const std::wstring exe = L"C:\\Program Files\\1Cv77\\BIN\\1cv7s.exe";
  {
    MemoryRegistry registry;
    EXPECT_EQ(FindOneCExecutable(registry), std::nullopt);  // not registered
  }
  {
    MemoryRegistry registry;
    // "1C:" with a Latin C is not 1C:Enterprise's own key.
    registry.PutString(RegistryRoot::LocalMachine, root + L"\\1C:Latin", L"1CPath", L"wrong");
    EXPECT_EQ(FindOneCExecutable(registry), std::nullopt);
    registry.PutString(RegistryRoot::LocalMachine, root + L"\\1С:Предприятие", L"1CPath", exe);
    EXPECT_EQ(FindOneCExecutable(registry), exe);
    registry.PutString(RegistryRoot::CurrentUser, root + L"\\1С:Другое", L"1CPath", L"hkcu");
    EXPECT_EQ(FindOneCExecutable(registry), exe);
  }
  {
    MemoryRegistry registry;
    // Only the first matching subkey counts, even when it lacks the value.
    registry.PutString(RegistryRoot::LocalMachine, root + L"\\1С:А", L"Other", L"x");
    registry.PutString(RegistryRoot::LocalMachine, root + L"\\1С:Б", L"1CPath", exe);
    EXPECT_EQ(FindOneCExecutable(registry), std::nullopt);
  }
  {
    MemoryRegistry registry;
    registry.PutNonString(RegistryRoot::LocalMachine, root + L"\\1С:Предприятие", L"1CPath");
    EXPECT_EQ(FindOneCExecutable(registry), std::nullopt);
  }
}

// The registered bases as the program holds them: the base list over the registry, and each
// configuration read from its 1cv7.md by the reader itself.
TEST(AllBasesTemplateTest, FollowsTheBaseListAndTheMdFilesOfTheBases) {
  MemoryRegistry registry;
  MemoryFiles files;
  auto md = [](const wchar_t* name, const wchar_t* release) {
    fixtures::MdFile file;
    file.cfgName = name;
    file.release = release;
    return fixtures::MdImage(file).Bytes();
  };
  files.Put(L"C:\\Cfg\\1cv7.md", md(L"Торговля", L"4.12"));
  files.Put(L"D:\\Гамма\\1cv7.md", md(L"Торговля", L"4.11"));
  files.Put(L"D:\\Альфа\\1cv7.md", md(L"Торговля", L"4.10"));
  files.Put(L"D:\\Бета\\1cv7.md", md(L"Зарплата", L"2.0"));
  // Registered in another order than the list's, and one base without its file.
  for (const auto& [path, title] :
       {std::pair{L"D:\\Гамма\\", L"Гамма"}, std::pair{L"D:\\Альфа\\", L"Альфа"},
        std::pair{L"D:\\Дельта\\", L"Дельта"}, std::pair{L"D:\\Бета\\", L"Бета"}})
    registry.PutString(RegistryRoot::CurrentUser, kTitlesKey, path, title);
  BaseList list(
      registry, [&](const std::wstring& path) { return files.Exists(path); },
      testing_order::RussianOrder);
  list.LoadBaseList();

  class ListBases : public RegisteredBases {
   public:
    explicit ListBases(const BaseList& list) : list_(list) {}
    std::vector<RegisteredBase> Bases() override {
      std::vector<RegisteredBase> bases;
      for (int i = 0; i < list_.Count(); ++i) bases.push_back({list_.Base(i).Path, list_.Title(i)});
      return bases;
    }

   private:
    const BaseList& list_;
  } registered(list);
  class FileConfigurations : public ConfigurationReader {
   public:
    explicit FileConfigurations(MemoryFiles& files) : files_(files) {}
    CfgInfo ReadCfgInfo(const std::wstring& file) override {
      return vedaris::ReadCfgInfo(file, [this](const std::wstring& path) {
        std::unique_ptr<ByteStream> stream;
        if (files_.Exists(path)) stream = std::make_unique<MemoryByteStream>(files_.ReadAll(path));
        return stream;
      });
    }

   private:
    MemoryFiles& files_;
  } configurations(files);

  ExpanderServices services;
  services.bases = &registered;
  services.configurations = &configurations;
  TemplateMemory memory;
  Expander expander(memory, services);
  EXPECT_EQ(expander.ExpandTemplates(L"%ВСЕБАЗЫ%", false, L""),
            L"D:\\Альфа\\,D:\\Бета\\,D:\\Гамма\\,D:\\Дельта\\");
  EXPECT_EQ(expander.ExpandTemplates(L"%ВСЕБАЗЫ|C:\\Cfg\\1cv7.md%", false, L""),
            L"D:\\Альфа\\,D:\\Гамма\\");
}

}  // namespace
}  // namespace vedaris
