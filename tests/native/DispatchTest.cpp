#include "execution/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "execution/RunModel.h"

namespace vedaris {
namespace {

using namespace dispatch_text;

// The model needs a pump when it is built, but a test has no window messages to serve, so both
// calls return at once.
class NoPump : public MessagePump {
 public:
  void ProcessPending() override {}
  void WaitForMessage() override {}
};

// The world of an action, scripted: template expansions by text, files and folders that exist,
// the answers of the program dialog, and what each Configurator does. Everything the action asks
// of it is written into `events`, in order.
class FakeServices : public DispatchServices {
 public:
  // One request for expansion with all its arguments. The defaulted comparison lets a test compare
  // the whole vector, so a wrong caption, flag or order fails as surely as a wrong text.
  struct Expansion {
    std::wstring text;
    bool interactive;
    std::wstring caption;
    bool operator==(const Expansion&) const = default;
  };
  // What a Configurator started on a base does: the step named by `failsAt` ("window", "backup",
  // "update") fails fatally; `onClose` runs while it is asked to close.
  struct ConfiguratorScript {
    // Step compares this with the three names, so an empty string matches none of them and every
    // step succeeds.
    std::wstring failsAt;
    std::function<void()> onClose;
  };

  // The key must be the text exactly as the dispatcher passes it on, not as the action holds it:
  // bases written as %БАЗЫ% are asked for as "%БАЗЫ|%", or with the new configuration's path after
  // the bar.
  std::map<std::wstring, std::wstring> expansions;  // text -> result; absent: the text itself
  std::wstring oneCPath = L"C:\\1C\\BIN\\1cv7.exe";
  std::deque<std::optional<std::wstring>> dialogAnswers;  // exhausted: cancelled
  // Looked up by exact spelling, with case and a closing backslash counting. A folder that may be
  // asked for in both forms has to be entered twice, as ThreeBases does with D:\New.
  std::set<std::wstring> files, folders;
  std::map<std::wstring, std::wstring> titles;
  bool configuratorOpen = false;
  // A base without an entry gets a default script when its Configurator starts, which means no
  // failing step and nothing done on closing.
  std::map<std::wstring, ConfiguratorScript> configurators;  // by the base in the command line
  std::function<void(RunLog&)> onWaitForProgram;

  std::vector<Expansion> expanded;
  std::vector<std::wstring> events;
  // The parameters of each started program, kept apart from `events`, which name only the program.
  // Tests can so compare the command lines, password included, on their own.
  std::vector<std::wstring> commandLines;

  std::wstring ExpandTemplates(std::wstring_view text, bool interactive,
                               std::wstring_view caption) override {
    // Recorded before the lookup, so that a request shows up even when its scripted result is
    // empty, as after a cancelled dialog.
    expanded.push_back({std::wstring(text), interactive, std::wstring(caption)});
    auto it = expansions.find(std::wstring(text));
    return it == expansions.end() ? std::wstring(text) : it->second;
  }
  std::wstring ExpandTemplate(std::wstring_view token) override {
    events.push_back(L"template " + std::wstring(token));
    return token == L"%ПУТЬ1С%" ? oneCPath : std::wstring();
  }
  void SetCurrentBase(const std::wstring& path) override { events.push_back(L"current " + path); }
  std::wstring BaseTitle(const std::wstring& path) override {
    auto it = titles.find(path);
    return it == titles.end() ? std::wstring() : it->second;
  }
  std::optional<std::wstring> ChooseOneCProgram() override {
    // Recorded before the answer is taken, so the dialog that finds no answers left is counted
    // too: one scripted answer that is refused makes two dialogs.
    events.push_back(L"dialog");
    if (dialogAnswers.empty()) return std::nullopt;
    std::optional<std::wstring> answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }
  bool FileExists(const std::wstring& path) override { return files.count(path) > 0; }
  bool FolderExists(const std::wstring& path) override { return folders.count(path) > 0; }
  bool ConfiguratorOpen() override { return configuratorOpen; }
  void Sleep(RunLog&, int milliseconds) override {
    // No time passes; the length goes into the event, which lets a test check both the pause and
    // its place among the steps.
    events.push_back(L"sleep " + std::to_wstring(milliseconds));
  }

  std::unique_ptr<StartedProgram> StartProgram(const std::wstring& program,
                                               const std::wstring& parameters) override {
    events.push_back(L"start " + program);
    commandLines.push_back(parameters);
    return std::make_unique<Program>(*this);
  }
  std::unique_ptr<ConfiguratorSession> StartConfigurator(const std::wstring& program,
                                                         const std::wstring& parameters) override {
    events.push_back(L"configurator " + program);
    commandLines.push_back(parameters);
    // Cuts the base out between the first and the last double quote: for config /d"C:\B1\" /nAdmin
    // the key is C:\B1\, with its closing backslash. Scripts in `configurators` must be entered
    // under that spelling. The session copies its script, so later changes to the map don't reach
    // it.
    const std::size_t open = parameters.find(L'"'), close = parameters.rfind(L'"');
    return std::make_unique<Configurator>(
        *this, configurators[parameters.substr(open + 1, close - open - 1)]);
  }
  void RunCopyAction(const ActionParams&, RunLog&) override { events.push_back(L"copy"); }
  void RunReportUpdate(const ActionParams&, RunLog&) override { events.push_back(L"reports"); }

 private:
  class Program : public StartedProgram {
   public:
    explicit Program(FakeServices& world) : world_(world) {}
    // The hook runs after the event is recorded and may abort the run through the log; the result
    // then tells the caller that the wait did not end normally.
    bool WaitForEnd(RunLog& log) override {
      world_.events.push_back(L"wait");
      if (world_.onWaitForProgram) world_.onWaitForProgram(log);
      return !log.Aborted();
    }

   private:
    FakeServices& world_;
  };

  class Configurator : public ConfiguratorSession {
   public:
    Configurator(FakeServices& world, const ConfiguratorScript& script)
        : world_(world), script_(script) {}
    bool WaitForMainWindow(RunLog& log) override {
      world_.events.push_back(L"main window");
      return Step(L"window", log);
    }
    bool Backup(const ActionParams&, const ConfiguratorBase& base, RunLog& log) override {
      world_.events.push_back(L"backup " + base.path + L" " + base.title + L" [" +
                              base.archivePattern + L"]");
      return Step(L"backup", log);
    }
    bool Update(const ActionParams&, const ConfiguratorBase& base, RunLog& log) override {
      world_.events.push_back(L"update [" + base.newConfiguration + L"]");
      return Step(L"update", log);
    }
    void Close(RunLog&) override {
      world_.events.push_back(L"close");
      if (script_.onClose) script_.onClose();
    }
    void AfterFailure(RunLog&, ConfiguratorStep step) override {
      world_.events.push_back(step == ConfiguratorStep::Backup ? L"after-backup" : L"after-update");
    }

   private:
    // The failure is reported at level 2 with the fatal flag set, before false is returned. The
    // tests rely on that report to bring the run to Aborted; the dispatcher only has to stop.
    bool Step(const std::wstring& step, RunLog& log) {
      if (script_.failsAt != step) return true;
      log.ReportFailure(2, step + L" failed", true);
      return false;
    }

    FakeServices& world_;
    ConfiguratorScript script_;
  };
};

// The part of a StepLine that the tests compare: depth, text and image number.
struct Line {
  int level;
  std::wstring text;
  int image;
  bool operator==(const Line&) const = default;
};

// GoogleTest prints a failed comparison through this. Characters beyond ASCII become question
// marks, so a Russian line shows only its length, its level and its image; the comparison itself
// uses the full text.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  std::string text;
  for (wchar_t c : line.text) text += c < 128 ? static_cast<char>(c) : '?';
  return out << "{" << line.level << ", " << text << ", " << line.image << "}";
}

class DispatchTest : public ::testing::Test {
 protected:
  // An action is dispatched within a run already under way, so the state is set here once; a test
  // whose case aborts the run must set it again before the next one.
  DispatchTest() { control.SetState(RunState::Running); }

  // A new run with an empty log and the world as `arrange` makes it.
  void Restart(const std::function<void(FakeServices&)>& arrange = {}) {
    control.Reset();
    control.SetState(RunState::Running);
    model.Reset();
    // Replaces the scripts along with the records, including what a derived fixture's constructor
    // put there. Anything a case needs must therefore be set in `arrange` or after this call.
    world = FakeServices();
    // `arrange` may be left out, and calling an empty std::function would throw.
    if (arrange) arrange(world);
  }

  void Run(std::vector<std::wstring> lines, SealedPasswords sealed = {}) {
    ActionParams action(std::move(lines));
    DispatchAction(action, model, world, sealed);
  }
  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    for (const StepLine& line : model.Lines()) lines.push_back({line.level, line.text, line.image});
    return lines;
  }
  bool NoLineHolds(const std::wstring& secret) const {
    for (const StepLine& line : model.Lines()) {
      if (line.text.find(secret) != std::wstring::npos) return false;
    }
    return model.StatusText().find(secret) == std::wstring::npos;
  }

  RunControl control;
  NoPump pump;
  // Built from the control and the pump, which must stay declared above it because members are
  // constructed in the order of their declaration.
  RunModel model{control, pump};
  FakeServices world;
};

constexpr int kNone = kNoImage;
constexpr int kFail = kImageFailure;
constexpr int kAbort = kImageAborted;

TEST_F(DispatchTest, ActionTypeChoosesTheKindAndUnknownTypesDoNothing) {
  struct Case {
    std::vector<std::wstring> lines;
    std::vector<std::wstring> events;
  };
  const Case cases[] = {
      {{}, {}},
      {{L"ТипДействия=7"}, {}},
      {{L"ТипДействия=x"}, {}},
      {{L"ТипДействия=-1"}, {}},
      {{L"типдействия=1"}, {L"copy"}},
      {{L"ТипДействия=3", L"ТипДействия=1"}, {L"reports"}},  // the first line with the key
  };
  for (const Case& c : cases) {
    // Only the events are emptied between cases. The log is left alone because no case may write
    // to it, so it must still be empty after the last one.
    world.events.clear();
    Run(c.lines);
    EXPECT_EQ(world.events, c.events);
    EXPECT_TRUE(model.Lines().empty());
  }
  EXPECT_EQ(control.State(), RunState::Running);
}

TEST_F(DispatchTest, ProgramFromTheTemplateIsTakenAsItIsElseTheDialogAsksUntilAOneCProgram) {
  struct Case {
    const char* label;
    std::wstring templatePath;
    std::vector<std::optional<std::wstring>> answers;
    long dialogs;
    std::wstring started;  // "" when the action failed
  };
  // The first path is not among the files and is started all the same, since a path from the
  // template is not checked. In the second case a foreign name, a missing file and a wrong
  // extension are refused; the fourth answer is taken although it is in capitals, and the fifth is
  // never asked for. In the third, one refusal and then the exhausted list make two dialogs.
  const Case cases[] = {
      {"registered, not looked at", L"Z:\\nowhere\\1cv7.exe", {}, 0, L"Z:\\nowhere\\1cv7.exe"},
      {"chosen after three refusals",
       L"",
       {L"C:\\Tools\\notepad.exe", L"C:\\1C\\1cv7s.exe", L"C:\\1C\\1cv7.txt", L"C:\\1C\\1CV7L.EXE",
        L"C:\\1C\\1cv7.exe"},
       4,
       L"C:\\1C\\1CV7L.EXE"},
      {"cancelled", L"", {L"C:\\Tools\\notepad.exe"}, 2, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    world.oneCPath = c.templatePath;
    world.dialogAnswers.assign(c.answers.begin(), c.answers.end());
    world.files = {L"C:\\Tools\\notepad.exe", L"C:\\1C\\1cv7.txt", L"C:\\1C\\1CV7L.EXE",
                   L"C:\\1C\\1cv7.exe"};
    Run({L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=C:\\B\\"});
    EXPECT_EQ(std::count(world.events.begin(), world.events.end(), L"dialog"), c.dialogs);
    EXPECT_EQ(world.events.front(), L"template %ПУТЬ1С%");
    if (c.started.empty()) {
      EXPECT_EQ(Lines(), (std::vector<Line>{{0, kSearchOneC, 16},
                                            {1, kOneCNotFound, kFail},
                                            {0, L"Выполнение прервано из-за ошибок!", kAbort}}));
      EXPECT_EQ(control.State(), RunState::Aborted);
    } else {
      EXPECT_EQ(world.events.back(), L"start " + c.started);
    }
  }
}

TEST_F(DispatchTest, UnknownModeEndsAfterTheSearchLine) {
  // The empty string adds a line without a key, so the mode is absent. The others are a number
  // that merely begins with a known mode, the first number past the known ones, and a word. None
  // of them is an error: the run stays without a failure line.
  for (const wchar_t* mode : {L"", L"Режим=22", L"Режим=3", L"Режим=один"}) {
    Restart();
    Run({L"ТипДействия=0", mode});
    EXPECT_EQ(Lines(), (std::vector<Line>{{0, kSearchOneC, 16}}));
    EXPECT_EQ(world.events, (std::vector<std::wstring>{L"template %ПУТЬ1С%"}));
  }
}

TEST_F(DispatchTest, UserModeAndMonitorStartEveryChosenBaseWithThePasswordOnlyOnTheCommandLine) {
  world.titles = {{L"C:\\Bases\\Торговля\\", L"Торговля"}, {L"D:\\Зарплата 2\\", L"Зарплата"}};
  // The list has an empty item in the middle and a trailing comma, neither of which may start a
  // program. The second path is quoted because it contains a blank, and it must come out without
  // its quotes.
  world.expansions[L"%БАЗЫ|%"] = L"C:\\Bases\\Торговля\\,,\"D:\\Зарплата 2\\\",";
  struct Case {
    const wchar_t* mode;
    Line first;
    const wchar_t* keyword;
  };
  const Case cases[] = {
      {L"Режим=0", {0, kStartUserMode, 16}, L" enterprise /d\""},
      {L"Режим=2", {0, kStartMonitor, 18}, L" monitor /d\""},
  };
  for (const Case& c : cases) {
    // Restart would drop the titles and expansions scripted above, so only the log and the records
    // compared below are emptied.
    model.Reset();
    control.SetState(RunState::Running);
    world.expanded.clear();
    world.commandLines.clear();
    Run({L"ТипДействия=0", c.mode, L"ПутьДоКонфигурации=%БАЗЫ%", L"Пользователь=Иванов",
         L"Пароль=тайна 7"});
    EXPECT_EQ(Lines(), (std::vector<Line>{{0, kSearchOneC, 16},
                                          c.first,
                                          {1, kChooseBases, 24},
                                          {1, L"Запуск (Торговля)", 24},
                                          {1, L"Запуск (Зарплата)", 24}}));
    EXPECT_EQ(world.expanded,
              (std::vector<FakeServices::Expansion>{{L"%БАЗЫ|%", true, kBaseCaption}}));
    const std::wstring k = c.keyword;
    // The blank in the password is passed on without quotes, as the last thing on the line.
    EXPECT_EQ(world.commandLines,
              (std::vector<std::wstring>{k + L"C:\\Bases\\Торговля\\\" /nИванов /pтайна 7",
                                         k + L"D:\\Зарплата 2\\\" /nИванов /pтайна 7"}));
    EXPECT_TRUE(NoLineHolds(L"тайна"));
  }
}

TEST_F(DispatchTest, UserNameWithoutPasswordEndsInSlashPAndNoUserPassesNeither) {
  struct Case {
    std::vector<std::wstring> lines;
    std::wstring parameters;
  };
  // A user without a password still gets an empty /p, while a password without a user is dropped,
  // so the command line ends after the base folder.
  const Case cases[] = {
      {{L"Пользователь=Admin"}, L" enterprise /d\"C:\\B\\\" /nAdmin /p"},
      {{L"Пароль=secret"}, L" enterprise /d\"C:\\B\\\""},
  };
  for (const Case& c : cases) {
    world.commandLines.clear();
    std::vector<std::wstring> lines = {L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=C:\\B\\"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Run(lines);
    EXPECT_EQ(world.commandLines, (std::vector<std::wstring>{c.parameters}));
  }
}

TEST_F(DispatchTest, NoBaseChosenIsFatalInEveryMode) {
  struct Case {
    std::vector<std::wstring> lines;
    const wchar_t* failure;
  };
  const Case cases[] = {
      {{L"Режим=0", L"ПутьДоКонфигурации=%БАЗЫ%"}, kNoBase},
      {{L"Режим=2", L"ПутьДоКонфигурации=,,"}, kNoBase},
      {{L"Режим=1", L"ПутьДоКонфигурации=%БАЗЫ%"}, kNoBaseToUpdate},
  };
  for (const Case& c : cases) {
    // The middle case does not use this expansion: its text ",," comes back unchanged and holds
    // nothing but empty items. The update mode asks with nothing after the bar because these lines
    // name no new configuration.
    Restart([](FakeServices& w) { w.expansions[L"%БАЗЫ|%"] = L""; });
    std::vector<std::wstring> lines = {L"ТипДействия=0"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Run(lines);
    const std::vector<Line> got = Lines();
    // Stops the test before the indexes below could wrap round on a shorter log. The last three
    // lines are the choice of bases, the failure and the closing line of the aborted run.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3], (Line{1, kChooseBases, 24}));
    EXPECT_EQ(got[got.size() - 2], (Line{2, c.failure, kFail}));
    EXPECT_EQ(control.State(), RunState::Aborted);
    EXPECT_EQ(world.commandLines.size(), 0u);
  }
}

class ConfiguratorRunTest : public DispatchTest {
 protected:
  // Serves tests that use the world as constructed; those that call Restart must pass ThreeBases
  // again.
  ConfiguratorRunTest() { ThreeBases(world); }

  // Three bases of which the second has no 1cv7.md; the new configuration is a folder's 1cv7.md.
  static void ThreeBases(FakeServices& w) {
    w.titles = {{L"C:\\B1\\", L"Первая"}, {L"C:\\B2\\", L"Вторая"}, {L"C:\\B3\\", L"Третья"}};
    w.files = {L"C:\\B1\\1cv7.md", L"C:\\B3\\1cv7.md", L"D:\\New\\1cv7.md"};
    w.folders = {L"D:\\New", L"D:\\New\\"};
    w.expansions[L"%ПУТЬ%"] = L"D:\\New";
    // The path of the new configuration stands after the bar, already completed from the folder
    // D:\New to its 1cv7.md. A change to how that path is completed changes this key too.
    w.expansions[L"%БАЗЫ|D:\\New\\1cv7.md%"] = L"C:\\B1\\,C:\\B2\\,C:\\B3\\";
    // %ИМЯ% stays in the result on purpose: one pattern serves all the bases, and it reaches each
    // Backup call still unfilled, together with that base's title.
    w.expansions[L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip"] = L"E:\\Arc\\%ИМЯ%_20240305.zip";
  }
  std::vector<std::wstring> Action(std::vector<std::wstring> more = {}) {
    std::vector<std::wstring> lines = {L"ТипДействия=0",
                                       L"Режим=1",
                                       L"ПутьДоКонфигурации=%БАЗЫ%",
                                       L"Пользователь=Admin",
                                       L"Пароль=s3cret",
                                       L"РежимОбъединения=1",
                                       L"ПутьДоНовойКонфигурации=%ПУТЬ%",
                                       L"РежимСохранения=1",
                                       L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip"};
    for (std::wstring& line : more) {
      const std::wstring key = ActionParams::KeyOf(line);
      // The default with the same key has to go first. The first line with a key is the one that
      // counts, so a line merely appended would have no effect.
      std::erase_if(lines,
                    [&](const std::wstring& old) { return ActionParams::KeyOf(old) == key; });
      lines.push_back(std::move(line));
    }
    return lines;
  }
};

TEST_F(ConfiguratorRunTest, EveryBaseIsOpenedDrivenAndClosedAndABaseWithoutMdIsSkipped) {
  Run(Action());
  // The second base gets its failure at level 1 in place of a launch line. The failure isn't
  // fatal, so the third base follows and no closing line of an aborted run appears.
  EXPECT_EQ(Lines(), (std::vector<Line>{
                         {0, kSearchOneC, 16},
                         {0, kStartConfigurator, 17},
                         {1, kCheckRunning, 24},
                         {1, kChooseNewCfg, 24},
                         {1, kChooseBases, 24},
                         {1, kArchivePath, 24},
                         {1, L"Запуск (Первая)", 24},
                         {2, kWaitConfigurator, 25},
                         {2, kShutDown, 25},
                         {1, L"Файл C:\\B2\\1cv7.md не найден", kFail},
                         {1, L"Запуск (Третья)", 24},
                         {2, kWaitConfigurator, 25},
                         {2, kShutDown, 25},
                     }));
  const std::wstring archive = L" [E:\\Arc\\%ИМЯ%_20240305.zip]";
  // The order matters here: the backup comes before the update that changes the base, and a pause
  // stands before the first and after the second. The current base is emptied once at the start
  // and then set before each Configurator starts; the skipped base is never made current.
  EXPECT_EQ(world.events, (std::vector<std::wstring>{
                              L"template %ПУТЬ1С%",
                              L"current ",
                              L"current C:\\B1\\",
                              L"configurator C:\\1C\\BIN\\1cv7.exe",
                              L"main window",
                              L"sleep 500",
                              L"backup C:\\B1\\ Первая" + archive,
                              L"update [D:\\New\\1cv7.md]",
                              L"sleep 500",
                              L"close",
                              L"current C:\\B3\\",
                              L"configurator C:\\1C\\BIN\\1cv7.exe",
                              L"main window",
                              L"sleep 500",
                              L"backup C:\\B3\\ Третья" + archive,
                              L"update [D:\\New\\1cv7.md]",
                              L"sleep 500",
                              L"close",
                          }));
  // The new configuration has to be asked for first, since its path becomes part of the request
  // for the bases. The archive comes last and is asked for once, not per base.
  EXPECT_EQ(world.expanded, (std::vector<FakeServices::Expansion>{
                                {L"%ПУТЬ%", true, kNewCfgCaption},
                                {L"%БАЗЫ|D:\\New\\1cv7.md%", true, kBaseCaption},
                                {L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip", true, kArchiveCaption},
                            }));
  EXPECT_EQ(world.commandLines,
            (std::vector<std::wstring>{L" config /d\"C:\\B1\\\" /nAdmin /ps3cret",
                                       L" config /d\"C:\\B3\\\" /nAdmin /ps3cret"}));
  EXPECT_TRUE(NoLineHolds(L"s3cret"));
  EXPECT_EQ(control.State(), RunState::Running);
}

// A double quote in a base folder would end the quoted /d argument and pass the rest of the path
// as further words to 1C:Enterprise; such a base gets a failure line and the others still run.
TEST_F(ConfiguratorRunTest, BaseFolderWithAQuoteIsNeverStartedInAnyMode) {
  const std::wstring quoted = L"C:\\B\" /d\"C:\\Чужая\\";
  // With its 1cv7.md present, the quote is the only thing left for which this base can be refused.
  world.files.insert(quoted + L"1cv7.md");
  world.titles[quoted] = L"Кавычка";
  world.expansions[L"%БАЗЫ|D:\\New\\1cv7.md%"] = L"\"C:\\B\"\" /d\"\"C:\\Чужая\\\",C:\\B3\\";
  // User mode has no new configuration to name and asks with nothing after the bar, so the same
  // list is entered under that key as well.
  world.expansions[L"%БАЗЫ|%"] = world.expansions[L"%БАЗЫ|D:\\New\\1cv7.md%"];
  const Line refused{2, L"Путь к базе содержит двойную кавычку, запуск невозможен: " + quoted, kFail};
  struct Case {
    const wchar_t* mode;
    const wchar_t* keyword;
  };
  for (const Case& c : {Case{L"Режим=1", L" config /d\""}, Case{L"Режим=0", L" enterprise /d\""}}) {
    model.Reset();
    control.SetState(RunState::Running);
    world.commandLines.clear();
    Run(Action({c.mode}));
    const std::vector<Line> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{1, L"Запуск (Кавычка)", 24}), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), refused), lines.end()) << c.mode;
    // The launch line of the refused base is written before the refusal, so the log alone would
    // not prove that nothing was started; the single command line does.
    EXPECT_EQ(world.commandLines,
              (std::vector<std::wstring>{std::wstring(c.keyword) + L"C:\\B3\\\" /nAdmin /ps3cret"}))
        << c.mode;
    EXPECT_EQ(control.State(), RunState::Running);
  }
}

// "Load this configuration into all bases of its configuration" is one action: all bases are
// asked for with the new configuration, and every one of them is started.
TEST_F(ConfiguratorRunTest, AllBasesAreAskedForWithTheNewConfiguration) {
  world.titles[L"C:\\Base 1\\"] = L"С пробелом";
  world.files.insert(L"C:\\Base 1\\1cv7.md");
  world.expansions[L"%ВСЕБАЗЫ|D:\\New\\1cv7.md%"] = L"\"C:\\Base 1\\\",C:\\B3\\";
  Run(Action({L"ПутьДоКонфигурации=%ВСЕБАЗЫ%", L"РежимСохранения=0", L"Пользователь="}));
  EXPECT_EQ(world.expanded, (std::vector<FakeServices::Expansion>{
                                {L"%ПУТЬ%", true, kNewCfgCaption},
                                {L"%ВСЕБАЗЫ|D:\\New\\1cv7.md%", true, kBaseCaption},
                            }));
  EXPECT_EQ(world.commandLines, (std::vector<std::wstring>{L" config /d\"C:\\Base 1\\\"",
                                                           L" config /d\"C:\\B3\\\""}));
  EXPECT_EQ(control.State(), RunState::Running);
}

TEST_F(ConfiguratorRunTest, NoBackupAndNoUpdateAskForNeitherFile) {
  // Without a new configuration nothing follows the bar, so the list that ThreeBases enters under
  // the longer key would not be found.
  world.expansions[L"%БАЗЫ|%"] = L"C:\\B1\\";
  Run(Action({L"РежимОбъединения=0", L"РежимСохранения=", L"Пользователь="}));
  EXPECT_EQ(world.expanded,
            (std::vector<FakeServices::Expansion>{{L"%БАЗЫ|%", true, kBaseCaption}}));
  EXPECT_EQ(world.commandLines, (std::vector<std::wstring>{L" config /d\"C:\\B1\\\""}));
  // Both steps are still called, with an empty pattern and an empty path; it is left to the
  // session to do nothing with them.
  EXPECT_NE(std::find(world.events.begin(), world.events.end(), L"backup C:\\B1\\ Первая []"),
            world.events.end());
  EXPECT_NE(std::find(world.events.begin(), world.events.end(), L"update []"), world.events.end());
}

TEST_F(ConfiguratorRunTest, FailuresBeforeTheFirstBaseEndTheRunWithoutAConfigurator) {
  struct Case {
    const char* label;
    std::function<void(FakeServices&)> arrange;
    std::vector<std::wstring> lines;
    std::wstring failure;
  };
  const Case cases[] = {
      {"Configurator open",
       [](FakeServices& w) { w.configuratorOpen = true; },
       {},
       kCloseConfigurators},
      {"no new configuration",
       [](FakeServices& w) { w.expansions[L"%ПУТЬ%"] = L""; },
       {},
       kNoNewCfg},
      {"new configuration missing",
       [](FakeServices& w) { w.expansions[L"%ПУТЬ%"] = L"D:\\Old\\1cv7.md"; },
       {},
       L"Файл D:\\Old\\1cv7.md не найден"},
      {"folder without 1cv7.md",
       [](FakeServices& w) {
         w.expansions[L"%ПУТЬ%"] = L"D:\\Empty";
         w.folders.insert(L"D:\\Empty");
       },
       {},
       L"Файл D:\\Empty\\1cv7.md не найден"},
      {"archive dialog cancelled",
       [](FakeServices& w) { w.expansions[L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip"] = L""; },
       {},
       kNoArchiveName},
      {"unload without archive name", {}, {L"РежимСохранения=2", L"ПутьДоАрхива="}, kNoArchiveName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from the complete world and spoils one thing in it, so the failure that is
    // reported can only come from that change.
    Restart([&](FakeServices& w) {
      ThreeBases(w);
      if (c.arrange) c.arrange(w);
    });
    Run(Action(c.lines));
    const std::vector<Line> got = Lines();
    ASSERT_GE(got.size(), 2u);
    // The last line belongs to the aborted run, so the failure is the one before it.
    EXPECT_EQ(got[got.size() - 2], (Line{2, c.failure, kFail}));
    EXPECT_EQ(control.State(), RunState::Aborted);
    EXPECT_TRUE(world.commandLines.empty());
  }
}

// A password that did not open here (its value is empty) and that the action would hand to
// 1C:Enterprise: the user's password with a user name, in every mode; the archive password in an
// unload. The action fails right after its heading, before any dialog, template or start; a
// password the action does not use changes nothing.
TEST_F(ConfiguratorRunTest, APasswordThatDoesNotOpenHereFailsTheActionBeforeAnythingStarts) {
  const SealedPasswords password{true, false}, archive{false, true}, both{true, true};
  const std::vector<std::wstring> userMode = {
      L"ТипДействия=0",      L"Режим=0", L"ПутьДоКонфигурации=%БАЗЫ%",
      L"Пользователь=Admin", L"Пароль=", L"ПарольНаАрхив="};
  std::vector<std::wstring> monitor = userMode;
  monitor[1] = L"Режим=2";
  const Line passwordFails{1, kPasswordSealed, kFail},
      archiveFails{1, kArchivePasswordSealed, kFail};
  const Line aborted{0, L"Выполнение прервано из-за ошибок!", kAbort};
  const Line configurator{0, kStartConfigurator, 17};
  struct Case {
    const char* label;
    std::vector<std::wstring> lines;
    SealedPasswords sealed;
    std::vector<Line> log;  // empty: the action runs as usual
  };
  const Case cases[] = {
      {"user mode",
       userMode,
       password,
       {{0, kSearchOneC, 16}, {0, kStartUserMode, 16}, passwordFails, aborted}},
      {"monitor",
       monitor,
       both,
       {{0, kSearchOneC, 16}, {0, kStartMonitor, 18}, passwordFails, aborted}},
      {"Configurator",
       Action({L"Пароль="}),
       password,
       {{0, kSearchOneC, 16}, configurator, passwordFails, aborted}},
      {"unload",
       Action({L"Пользователь=", L"РежимСохранения=2", L"ПарольНаАрхив="}),
       archive,
       {{0, kSearchOneC, 16}, configurator, archiveFails, aborted}},
      {"unload with a user, both",
       Action({L"Пароль=", L"РежимСохранения=2", L"ПарольНаАрхив="}),
       both,
       {{0, kSearchOneC, 16}, configurator, passwordFails, archiveFails, aborted}},
      // Not used: no user name, so no password; an archive password outside an unload.
      {"user mode without a user",
       {L"ТипДействия=0", L"Режим=0", L"ПутьДоКонфигурации=%БАЗЫ%"},
       both,
       {}},
      {"saving the data files", Action({L"Пользователь=", L"ПарольНаАрхив="}), both, {}},
      {"user mode, the archive's", userMode, archive, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart(ThreeBases);
    Run(c.lines, c.sealed);
    if (c.log.empty()) {
      EXPECT_NE(control.State(), RunState::Aborted);
      EXPECT_FALSE(world.commandLines.empty());
      for (const Line& line : Lines()) {
        EXPECT_NE(line.text, kPasswordSealed);
        EXPECT_NE(line.text, kArchivePasswordSealed);
      }
      continue;
    }
    EXPECT_EQ(Lines(), c.log);
    EXPECT_EQ(control.State(), RunState::Aborted);
    EXPECT_EQ(world.events, (std::vector<std::wstring>{L"template %ПУТЬ1С%"}));
    EXPECT_TRUE(world.expanded.empty());
    EXPECT_TRUE(world.commandLines.empty());
  }
  // An unknown mode starts nothing and needs no password.
  Restart(ThreeBases);
  Run({L"ТипДействия=0", L"Режим=7", L"Пользователь=Admin"}, both);
  EXPECT_EQ(Lines(), (std::vector<Line>{{0, kSearchOneC, 16}}));
}

TEST_F(ConfiguratorRunTest, NewConfigurationFileOrFolderWithBackslashIsUsedAsIs) {
  // A folder without the closing backslash is what ThreeBases scripts. These two forms must lead
  // to the same path, without a doubled backslash or a second 1cv7.md.
  for (const wchar_t* chosen : {L"D:\\New\\1cv7.md", L"D:\\New\\"}) {
    world.expansions[L"%ПУТЬ%"] = chosen;
    world.expanded.clear();
    Run(Action());
    ASSERT_GE(world.expanded.size(), 2u);
    EXPECT_EQ(world.expanded[1].text, L"%БАЗЫ|D:\\New\\1cv7.md%");
  }
}

TEST_F(ConfiguratorRunTest, AFatalStepOrAnAbortLeavesTheLoopAndTheConfiguratorOpen) {
  struct Case {
    const char* label;
    FakeServices::ConfiguratorScript first;
    std::vector<std::wstring> eventsOfFirst;  // after its "current", each cut at its first blank
  };
  const Case cases[] = {
      {"no main window", {L"window", {}}, {L"configurator", L"main"}},
      // The session decides what becomes of the Configurator a failed step leaves open.
      {"backup fails",
       {L"backup", {}},
       {L"configurator", L"main", L"sleep", L"backup", L"after-backup"}},
      {"update fails",
       {L"update", {}},
       {L"configurator", L"main", L"sleep", L"backup", L"update", L"after-update"}},
      {"aborted while closing",
       {L"", [this] { control.SetState(RunState::Aborted); }},
       {L"configurator", L"main", L"sleep", L"backup", L"update", L"sleep", L"close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart(ThreeBases);
    world.configurators[L"C:\\B1\\"] = c.first;
    Run(Action());
    const auto first = std::find(world.events.begin(), world.events.end(), L"current C:\\B1\\");
    ASSERT_NE(first, world.events.end());
    std::vector<std::wstring> got;
    for (auto it = first + 1; it != world.events.end(); ++it)
      got.push_back(it->substr(0, it->find(L' ')));
    EXPECT_EQ(got, c.eventsOfFirst);
    EXPECT_EQ(control.State(), RunState::Aborted);
    EXPECT_EQ(world.commandLines.size(), 1u);  // C:\B3\ is never started
  }
}

TEST_F(DispatchTest, ApplicationStartsWithItsParametersAndWaitsOnlyWhenAsked) {
  world.files = {L"C:\\Tools\\app.exe"};
  world.expansions[L"%ПУТЬ%app.exe"] = L"C:\\Tools\\app.exe";
  // A cancelled parameter dialog does not stop the action: the program is started with an empty
  // command line.
  world.expansions[L" /f %ФАЙЛ%"] = L"";  // the file dialog was cancelled
  struct Case {
    const wchar_t* wait;
    std::vector<Line> lines;
    std::vector<std::wstring> events;
  };
  // Only the value 1 waits; 2 is treated like 0. The wait line is written at level 1, below the
  // start line.
  const Case cases[] = {
      {L"ОжидатьОкончания=1",
       {{0, kStartApplication, kNone}, {1, kWaitApplication, 24}},
       {L"start C:\\Tools\\app.exe", L"wait"}},
      {L"ОжидатьОкончания=0", {{0, kStartApplication, kNone}}, {L"start C:\\Tools\\app.exe"}},
      {L"ОжидатьОкончания=2", {{0, kStartApplication, kNone}}, {L"start C:\\Tools\\app.exe"}},
  };
  for (const Case& c : cases) {
    model.Reset();
    world.events.clear();
    world.expanded.clear();
    world.commandLines.clear();
    Run({L"ТипДействия=2", L"ПутьДоПриложения=%ПУТЬ%app.exe", L"ПараметрыЗапуска= /f %ФАЙЛ%",
         c.wait});
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(world.events, c.events);
    EXPECT_EQ(world.commandLines, (std::vector<std::wstring>{L""}));
    // The blank after the equals sign belongs to the value, so the parameters are passed on for
    // expansion with it.
    EXPECT_EQ(world.expanded,
              (std::vector<FakeServices::Expansion>{{L"%ПУТЬ%app.exe", true, kApplicationCaption},
                                                    {L" /f %ФАЙЛ%", true, kParametersCaption}}));
  }
}

TEST_F(DispatchTest, MissingApplicationIsReportedAndTheRunGoesOn) {
  // The world has no files here. The wait is asked for as well, to show that without a started
  // program there is neither a wait line nor a wait.
  Run({L"ТипДействия=2", L"ПутьДоПриложения=C:\\Нет\\app.exe", L"ПараметрыЗапуска= -x",
       L"ОжидатьОкончания=1"});
  EXPECT_EQ(Lines(), (std::vector<Line>{{0, kStartApplication, kNone},
                                        {1, L"Файл C:\\Нет\\app.exe не найден!", kFail}}));
  EXPECT_TRUE(world.events.empty());
  // Unlike a missing base or archive name, this failure isn't fatal, so later actions of the run
  // can still follow.
  EXPECT_EQ(control.State(), RunState::Running);
}

TEST(ChosenBases, ListsAreReadAsCommaListsAndEmptyItemsNameNoBase) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
    std::vector<std::wstring> bases;
  };
  const Case cases[] = {
      {L"%БАЗЫ%", L"\"C:\\Base 1\\\",C:\\B2\\", {L"C:\\Base 1\\", L"C:\\B2\\"}},
      {L"%БАЗА%", L"C:\\Base 1\\", {L"C:\\Base 1\\"}},
      {L"%ВСЕБАЗЫ%", L"\"C:\\Base 1\\\",C:\\B2\\", {L"C:\\Base 1\\", L"C:\\B2\\"}},
      {L"C:\\B1\\,,C:\\B2\\,", L"C:\\B1\\,,C:\\B2\\,", {L"C:\\B1\\", L"C:\\B2\\"}},
      {L"\"\"", L"\"\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChosenBases(c.text, c.expanded), c.bases) << c.text;
}

}  // namespace
}  // namespace vedaris
