// The report update action on the Windows file system, with report programs of our own
// (reportfix.exe with the files it unpacks appended) started hidden in the temporary folder. The
// dialog and the question are scripted, except in the last test, which answers the real windows.

#include "execution/win/ReportUpdateAction.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "bases/win/WindowBaseSelection.h"
#include "core/CommaList.h"
#include "core/Cp1251.h"
#include "execution/RunModel.h"
#include "execution/win/MessagePump.h"
#include "execution/win/TForm10.h"
#include "execution/win/WinFileSystem.h"
#include "platform/FakeDataProtection.h"
#include "tools/reportfix/ReportPack.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;
using reportfix::PackedFile;

using win_tests::Beside;
using win_tests::ReadBytes;
using win_tests::WriteBytes;

void WriteText(const std::wstring& path, const std::wstring& text) {
  WriteBytes(path, EncodeCp1251(text));
}

std::wstring ReadText(const std::wstring& path) {
  return DecodeCp1251(ReadBytes(path));
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder, sorted as the system lists them.
Lines FolderNames(const std::wstring& folder) {
  Lines names;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A report program: reportfix.exe that unpacks `files` into its working folder.
void MakeReportProgram(const std::wstring& path, const std::vector<PackedFile>& files) {
  const std::string program = ReadBytes(Beside(L"reportfix.exe"));
  ASSERT_NE(program, "<none>") << "reportfix.exe is built beside the tests";
  WriteBytes(path, program + reportfix::PackFiles(files));
}

// The update's full list of reports, as its service program unpacks it.
const std::wstring kUpdateList =
    L"Регламентированные отчеты 4 кв. 2006 года\r\n"
    L";Бухгалтерская отчетность\r\n"
    L";;Квартальная\r\n"
    L"баланс.ert;Бухгалтерский баланс\r\n"
    L";;Годовая\r\n"
    L"annual.ert;Годовой отчет\r\n"
    L";Налоговая отчетность\r\n"
    L"nds.ert;Декларация по НДС\r\n";

class ScriptedUser : public ReportUpdateUser {
 public:
  std::optional<ReportSelection> ChooseReports(const ReportUpdate& update) override {
    shown.push_back(update);
    if (cancel) return std::nullopt;
    std::vector<bool> ticked = ticks;
    if (ticked.empty()) ticked.assign(update.reports.size(), true);
    return GetSelectedReports(update.reports, ticked);
  }
  NewerReleaseAnswer AskNewerRelease(const std::wstring& name) override {
    asked.push_back(name);
    NewerReleaseAnswer answer = answers.empty() ? NewerReleaseAnswer::Cancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }

  std::vector<bool> ticks;  // empty: every report
  bool cancel = false;
  std::deque<NewerReleaseAnswer> answers;
  std::vector<ReportUpdate> shown;
  Lines asked;
};

class ReportUpdateAction : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root =
        std::wstring(temp) + L"vedaris reports " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    DeleteTree(fs, root);
    ASSERT_TRUE(ForceFolders(fs, root));
    update = root + L"Обновление 0604\\";
    temporary = root + L"Temp\\";
    ASSERT_TRUE(ForceFolders(fs, update));
    ASSERT_TRUE(ForceFolders(fs, temporary));
    control.SetState(RunState::Running);
  }
  void TearDown() override { DeleteTree(fs, root); }

  void WriteUpdateFiles(const std::wstring& version, const std::wstring& loadList) {
    WriteText(update + L"ver.id", version + L"\r\n");
    WriteText(update + L"loadlst.txt", loadList);
  }
  // Two reports and the service program, which unpacks the update's list of reports.
  void MakeUpdate() {
    WriteUpdateFiles(L"0604005",
                     L"// Отчетность за 4 квартал 2006 года\r\n"
                     L"баланс.exe;Бухгалтерский баланс\r\n"
                     L"nds.exe;Декларация; НДС\r\n"
                     L"SERVICE.EXE;Служебная программа\r\n");
    MakeReportProgram(update + L"баланс.exe", {{L"баланс.ert", "B"}});
    MakeReportProgram(update + L"nds.exe", {{L"nds.ert", "N"}});
    MakeReportProgram(update + L"service.exe", {{L"rplist.txt", EncodeCp1251(kUpdateList)}});
  }

  void Run(const std::wstring& bases) {
    ActionParams action(
        {L"ТипДействия=3", L"ПутьДоОбновлений=" + update, L"ПутьДоКонфигурации=" + bases});
    ReportUpdateServices services = ProgramReportUpdateServices(model, user, context);
    services.expand = [](std::wstring_view text, bool, std::wstring_view) {
      return std::wstring(text);
    };
    services.expandOne = [this](std::wstring_view token) {
      return token == L"%TEMP%" ? temporary : std::wstring();
    };
    services.baseTitle = [this](const std::wstring& path) {
      auto it = titles.find(path);
      return it == titles.end() ? std::wstring() : it->second;
    };
    RunReportUpdateAction(action, model, services);
  }

  // The log as "<level> <text>", with "!" in place of the blank on failure and abort lines.
  Lines Transcript() const {
    Lines lines;
    for (const StepLine& line : model.Lines()) {
      const bool failure = line.image == kImageFailure || line.image == kImageAborted;
      lines.push_back(std::to_wstring(line.level) + (failure ? L"!" : L" ") + line.text);
    }
    return lines;
  }

  std::wstring root, update, temporary;
  std::map<std::wstring, std::wstring> titles;
  ScriptedUser user;
  WinFileSystem fs;
  RunControl control;
  WinMessagePump pump;
  RunModel model{control, pump};
  // The titles come from `titles`, the passwords are not used.
  WindowBaseSelection noWindow{[] { return nullptr; }};
  FakeDataProtection protection;
  RunContext context{noWindow, protection, fs};
};

const Lines kBeforeInstalling = {
    L"0 Обновление отчетов",  L"1 Определение списка отчетов",  L"1 Выбор отчетов для обновления",
    L"1 Копирование отчетов", L"1 Определение места установки",
};

Lines Concat(Lines head, const Lines& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// ---- the newer-release question ---------------------------------------------------------

struct AnswerCase {
  const char* name;
  NewerReleaseAnswer answer;
  Lines lines;  // after kBeforeInstalling
  bool newerBaseUpdated;
  bool freshBaseInstalled;
  bool aborted;
};

class ReportUpdateNewerRelease : public ReportUpdateAction,
                                 public ::testing::WithParamInterface<AnswerCase> {};

// Two bases: the first holds reports of a later release, the second has no installation folder
// (nor a folder at all).
TEST_P(ReportUpdateNewerRelease, AnswerDecidesForThatBaseAlone) {
  const AnswerCase& c = GetParam();
  MakeUpdate();
  const std::wstring newerBase = root + L"Бухгалтерия\\";
  const std::wstring newer = newerBase + L"ExtForms\\Rp0604.grp\\";
  ASSERT_TRUE(ForceFolders(fs, newer));
  WriteText(newer + L"ver.id", L"0604009\r\n");
  WriteText(newer + L"annual.ert", L"A");
  WriteText(newer + L"rplist.txt", L"старый список\r\nannual.ert;Годовой отчет\r\n");
  titles[newerBase] = L"Бухгалтерия предприятия";
  const std::wstring freshBase = root + L"Новые базы\\Склад";  // no final "\"
  const std::wstring fresh = freshBase + L"\\ExtForms\\Rp0604.grp\\";

  user.answers = {c.answer};
  Run(WriteCommaList({newerBase, freshBase}));

  // A base without a title is named by its path.
  Lines expected = Concat(kBeforeInstalling, c.lines);
  for (std::wstring& line : expected) {
    if (std::size_t at = line.find(L"<fresh>"); at != std::wstring::npos) {
      line.replace(at, 7, freshBase);
    }
  }
  EXPECT_EQ(Transcript(), expected);
  EXPECT_EQ(user.asked, Lines{L"Бухгалтерия предприятия"});
  EXPECT_EQ(control.State(), c.aborted ? RunState::Aborted : RunState::Running);
  EXPECT_FALSE(Exists(temporary + L"temp.grp"));

  // The later release's ver.id stays whatever the answer.
  EXPECT_EQ(ReadText(newer + L"ver.id"), L"0604009\r\n");
  if (c.newerBaseUpdated) {
    EXPECT_EQ(ReadText(newer + L"баланс.ert"), L"B");
    // The update's list, cleaned against what this folder holds: annual.ert is installed here.
    EXPECT_EQ(ReadText(newer + L"rplist.txt"), kUpdateList);
  } else {
    EXPECT_EQ(FolderNames(newer), (Lines{L"annual.ert", L"rplist.txt", L"ver.id"}));
  }

  if (c.freshBaseInstalled) {
    EXPECT_EQ(FolderNames(fresh), (Lines{L"nds.ert", L"rplist.txt", L"ver.id", L"баланс.ert"}));
    EXPECT_EQ(ReadText(fresh + L"ver.id"), L"0604005\r\n");
    EXPECT_EQ(ReadText(fresh + L"nds.ert"), L"N");
    EXPECT_EQ(ReadText(fresh + L"rplist.txt"),
              L"Регламентированные отчеты 4 кв. 2006 года\r\n"
              L";Бухгалтерская отчетность\r\n"
              L";;Квартальная\r\n"
              L"баланс.ert;Бухгалтерский баланс\r\n"
              L";Налоговая отчетность\r\n"
              L"nds.ert;Декларация по НДС\r\n");
  } else {
    EXPECT_FALSE(Exists(freshBase));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReportUpdateNewerRelease,
    ::testing::Values(
        AnswerCase{"Yes",
                   NewerReleaseAnswer::Yes,
                   {L"1 Установка (Бухгалтерия предприятия)",
                    L"2 Обновление списка установленных отчетов", L"1 Установка (<fresh>)",
                    L"2 Обновление списка установленных отчетов", L"1 Удаление временных файлов"},
                   true,
                   true,
                   false},
        AnswerCase{"No",
                   NewerReleaseAnswer::No,
                   {L"1 Установка (Бухгалтерия предприятия)",
                    L"2!Имеет более свежую версию, пропущено", L"1 Установка (<fresh>)",
                    L"2 Обновление списка установленных отчетов", L"1 Удаление временных файлов"},
                   false,
                   true,
                   false},
        AnswerCase{"Cancel",
                   NewerReleaseAnswer::Cancel,
                   {L"1 Установка (Бухгалтерия предприятия)", L"2 Удаление временных файлов",
                    L"2!Установка прервана пользователем", L"0!Выполнение прервано из-за ошибок!"},
                   false,
                   false,
                   true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// ---- failures before anything is unpacked -----------------------------------------------

struct EarlyFailureCase {
  const char* name;
  const wchar_t* version;  // nullptr: no update folder at all
  const wchar_t* loadList;
  bool cancel;
  const wchar_t* failure;  // "<folder>" stands for the update folder
  bool dialogShown;
};

class ReportUpdateEarlyFailure : public ReportUpdateAction,
                                 public ::testing::WithParamInterface<EarlyFailureCase> {};

TEST_P(ReportUpdateEarlyFailure, EndsTheRunAndTouchesNoTemporaryFolder) {
  const EarlyFailureCase& c = GetParam();
  if (c.version) {
    WriteUpdateFiles(c.version, c.loadList);
  } else {
    DeleteTree(fs, update);
  }
  user.cancel = c.cancel;
  Run(WriteCommaList({root + L"База"}));

  std::wstring failure = c.failure;
  if (std::size_t at = failure.find(L"<folder>"); at != std::wstring::npos) {
    failure.replace(at, 8, update);
  }
  Lines expected = {L"0 Обновление отчетов", L"1 Определение списка отчетов"};
  if (c.dialogShown) expected.push_back(L"1 Выбор отчетов для обновления");
  expected.push_back(L"2!" + failure);
  expected.push_back(L"0!Выполнение прервано из-за ошибок!");
  EXPECT_EQ(Transcript(), expected);
  EXPECT_EQ(user.shown.size(), c.dialogShown ? 1u : 0u);
  EXPECT_EQ(control.State(), RunState::Aborted);
  EXPECT_EQ(FolderNames(temporary), Lines{});
  EXPECT_FALSE(Exists(root + L"База"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReportUpdateEarlyFailure,
    ::testing::Values(EarlyFailureCase{"NoFolder", nullptr, nullptr, false,
                                       L"Каталог <folder> не найден!", false},
                      EarlyFailureCase{"ShortVersion", L"060400", L"a.exe;Отчет\r\n", false,
                                       L"Неопределена версвия отчетов", false},
                      EarlyFailureCase{"OnlyTheServiceProgram", L"0604005",
                                       L"// Пусто\r\nservice.exe;Служебная\r\n", false,
                                       L"Список отчетов пуст", false},
                      EarlyFailureCase{"DialogCancelled", L"0604005", L"a.exe;Отчет\r\n", true,
                                       L"Не выбраны отчеты для обновления!", true}),
    [](const ::testing::TestParamInfo<EarlyFailureCase>& info) { return info.param.name; });

// ---- what runs -----------------------------------------------------------------------------

TEST_F(ReportUpdateAction, OnlyChosenPlainNamedReportsRunAfterAStaleTemporaryFolderIsGone) {
  WriteUpdateFiles(L"0604005",
                   L"nds.exe;Декларация по НДС\r\n"
                   L"баланс.exe;Бухгалтерский баланс\r\n"
                   L"нет такого.exe;Отчет без файла\r\n"
                   L"..\\чужой.exe;Программа вне обновления\r\n"
                   L"service.exe;Служебная программа\r\n");
  MakeReportProgram(update + L"баланс.exe", {{L"баланс.ert", "B"}});
  MakeReportProgram(update + L"nds.exe", {{L"nds.ert", "N"}});
  MakeReportProgram(update + L"service.exe", {{L"rplist.txt", EncodeCp1251(kUpdateList)}});
  MakeReportProgram(root + L"чужой.exe", {{L"чужой.ert", "X"}});
  // Left over from an earlier run, read-only: it must not reach the base.
  ASSERT_TRUE(ForceFolders(fs, temporary + L"temp.grp\\"));
  WriteText(temporary + L"temp.grp\\stale.ert", L"S");
  SetFileAttributesW((temporary + L"temp.grp\\stale.ert").c_str(), FILE_ATTRIBUTE_READONLY);

  user.ticks = {true, false, true, true};
  const std::wstring base = root + L"База\\";
  Run(WriteCommaList({base}));

  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].description, L"4 кв. 2006 года");  // no comment line
  EXPECT_EQ(Transcript(),
            (Lines{L"0 Обновление отчетов", L"1 Определение списка отчетов",
                   L"1 Выбор отчетов для обновления", L"1 Копирование отчетов",
                   L"2!Ошибка копирования файла ..\\чужой.exe", L"1 Определение места установки",
                   L"1 Установка (" + base + L")", L"2 Обновление списка установленных отчетов",
                   L"1 Удаление временных файлов"}));
  EXPECT_EQ(control.State(), RunState::Running);
  const std::wstring installed = base + L"ExtForms\\Rp0604.grp\\";
  EXPECT_EQ(FolderNames(installed), (Lines{L"nds.ert", L"rplist.txt", L"ver.id"}));
  EXPECT_EQ(ReadText(installed + L"rplist.txt"),
            L"Регламентированные отчеты 4 кв. 2006 года\r\n"
            L";Налоговая отчетность\r\n"
            L"nds.ert;Декларация по НДС\r\n");
  // The program outside the update folder was neither copied, run nor deleted.
  EXPECT_TRUE(Exists(root + L"чужой.exe"));
  EXPECT_FALSE(Exists(root + L"чужой.ert"));
  EXPECT_FALSE(Exists(temporary + L"temp.grp"));
}

// ---- the windows --------------------------------------------------------------------------

// Runs the steps of a script one after the other from a thread timer, each when its window is
// there, so the modal loops of the dialog and the message boxes deliver them.
class WindowScript {
 public:
  using Step = std::function<bool()>;  // true when done; false: try again at the next tick
  explicit WindowScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &WindowScript::Tick);
  }
  ~WindowScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  std::size_t Done() const { return next_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WindowScript* script = current_;
    if (!script || script->next_ == script->steps_.size() || script->busy_) return;
    if (++script->ticks_ > 400) {  // give up after a long while rather than hang the suite
      script->next_ = script->steps_.size();
      PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
      return;
    }
    script->busy_ = true;
    if (script->steps_[script->next_]()) ++script->next_;
    script->busy_ = false;
  }

  static inline WindowScript* current_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  bool busy_ = false;
  UINT_PTR timer_ = 0;
};

HWND VisibleWindow(const wchar_t* title) {
  HWND window = FindWindowW(nullptr, title);
  return window && IsWindowVisible(window) ? window : nullptr;
}

struct DescendantSearch {
  const wchar_t* className;
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK FindDescendant(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<DescendantSearch*>(param);
  wchar_t name[64] = {}, caption[256] = {};
  GetClassNameW(hwnd, name, 64);
  GetWindowTextW(hwnd, caption, 256);
  if (lstrcmpiW(name, s->className) == 0 && (!s->text || lstrcmpW(caption, s->text) == 0)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND Descendant(HWND parent, const wchar_t* className, const wchar_t* text) {
  DescendantSearch search{className, text, nullptr};
  EnumChildWindows(parent, FindDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// The rows of a check list as "<1 ticked|0> <text>".
Lines CheckListRows(HWND list) {
  Lines rows;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    rows.push_back(std::to_wstring(SendMessageW(list, LB_GETITEMDATA, i, 0)) + L" " + text);
  }
  return rows;
}

class ReportUpdateWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }
  void SetUp() override {
    owner_.Create(ui::FormSpec().Caption(L"Выполнение действий...").ClientSize(335, 343));
    owner_.Show();
  }
  ui::Form owner_;
};

TEST_F(ReportUpdateWindows, DialogInsistsOnOneReportAndTheQuestionNamesTheBase) {
  ReportUpdate update;
  update.updateFolder = L"C:\\Обновление\\";
  update.reportVersion = L"0604005";
  update.periodText = L"4 кв. 2006 года";
  update.description = L"Отчетность за 4 квартал 2006 года";
  update.reports = {{L"баланс.exe", L"Бухгалтерский баланс"}, {L"nds.exe", L"Декларация; НДС"}};

  Lines rows, rowsAfterClear;
  std::wstring description, complaint, complaintCaption, question;
  TForm10* form = nullptr;
  WindowScript script({
      [&] {
        HWND dialog = VisibleWindow(report_text::kDialogCaption);
        if (!dialog) return false;
        form = dynamic_cast<TForm10*>(ui::Window::FromHandle(dialog));
        rows = CheckListRows(Descendant(dialog, L"ListBox", nullptr));
        description = TextOf(Descendant(dialog, L"Static", nullptr));
        if (form) form->ToolButton1Click(TForm10::kClearAllTag);
        rowsAfterClear = CheckListRows(Descendant(dialog, L"ListBox", nullptr));
        PostMessageW(Descendant(dialog, L"Button", L"OK"), BM_CLICK, 0, 0);
        return true;
      },
      [&] {  // nothing ticked: the complaint, and the dialog stays
        HWND box = VisibleWindow(report_text::kNothingTickedCaption);
        if (!box) return false;
        complaint = TextOf(GetDlgItem(box, 0xFFFF));
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&] {
        HWND dialog = VisibleWindow(report_text::kDialogCaption);
        if (!dialog || !form) return false;
        form->ToolButton1Click(TForm10::kClearAllTag);
        form->ToolButton1Click(TForm10::kInvertTag);  // everything ticked again
        PostMessageW(Descendant(dialog, L"Button", L"OK"), BM_CLICK, 0, 0);
        return true;
      },
  });
  ReportUpdateDialogs dialogs(&owner_);
  const std::optional<ReportSelection> chosen = dialogs.ChooseReports(update);
  EXPECT_EQ(script.Done(), 3u);
  EXPECT_EQ(rows, (Lines{L"1 Бухгалтерский баланс", L"1 Декларация; НДС"}));
  EXPECT_EQ(rowsAfterClear, (Lines{L"0 Бухгалтерский баланс", L"0 Декларация; НДС"}));
  EXPECT_EQ(description, update.description);
  EXPECT_EQ(complaint, L"Выберите хотябы один отчет!");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->files, L"баланс.exe;nds.exe;service.exe");
  EXPECT_EQ(chosen->count, 3);

  for (auto [button, answer] : {std::pair{IDYES, NewerReleaseAnswer::Yes},
                                {IDNO, NewerReleaseAnswer::No},
                                {IDCANCEL, NewerReleaseAnswer::Cancel}}) {
    WindowScript ask({[&, button = button] {
      HWND box = VisibleWindow(report_text::kQuestionCaption);
      if (!box) return false;
      question = TextOf(GetDlgItem(box, 0xFFFF));
      SendMessageW(box, WM_COMMAND, button, 0);
      return true;
    }});
    EXPECT_EQ(dialogs.AskNewerRelease(L"Бухгалтерия"), answer);
    EXPECT_EQ(question,
              L"В конфигурации:\rБухгалтерия\rуже установлены отчеты имеющие более "
              L"свежую версию!\rПродолжить установку?");
  }
}

}  // namespace
}  // namespace vedaris
