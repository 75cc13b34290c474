// The runner in a process that has no main window, as a run by command line has none: the job
// list runs with the selection service making the selection window at its first use (the bases
// of %ВСЕБАЗЫ% come from it), the copy action copies into every registered base, an application
// runs and is waited for, and the execution window stands on its own. The run's mode reaches the
// templates: only an attended run opens the selection window of %БАЗЫ%.

#include "execution/win/Runner.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "bases/BaseList.h"
#include "bases/win/TForm6.h"
#include "bases/win/WindowBaseSelection.h"
#include "core/Utf8.h"
#include "execution/FileCopy.h"
#include "execution/Unattended.h"
#include "execution/win/MessagePump.h"
#include "execution/win/WinFileSystem.h"
#include "platform/FakeDataProtection.h"
#include "platform/MemoryRegistry.h"
#include "templates/Expander.h"
#include "templates/win/ProgramServices.h"
#include "tools/reportfix/ReportPack.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;

using win_tests::Beside;
using win_tests::ReadBytes;
using win_tests::WriteBytes;

// Calls `look` every 30 ms from a thread timer, which every message loop of the thread serves
// (the run's waits, the modal loops), until it returns true.
class Watcher {
 public:
  explicit Watcher(std::function<bool()> look) : look_(std::move(look)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 30, &Watcher::Tick);
  }
  ~Watcher() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Done() const { return done_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Watcher* watcher = current_;
    if (watcher && !watcher->done_) watcher->done_ = watcher->look_();
  }

  static inline Watcher* current_ = nullptr;
  std::function<bool()> look_;
  bool done_ = false;
  UINT_PTR timer_ = 0;
};

struct WindowSearch {
  std::wstring caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindCaption(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  if (search->caption == text && IsWindowVisible(hwnd)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A visible window of this thread with exactly this caption.
HWND VisibleWindow(const std::wstring& caption) {
  WindowSearch search{caption};
  EnumThreadWindows(GetCurrentThreadId(), FindCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class RunnerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    ASSERT_EQ(ui::Application::MainForm(), nullptr) << "the runner is tested without a main window";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // No blank: a literal target of the copy action is read as a comma list.
    root = std::wstring(temp) + L"vedaris-runner-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    DeleteTree(fs, root);
    source = root + L"Обмен\\";
    application = root + L"Программа\\";
    for (const std::wstring& folder : {source, application, root + L"Склад\\", root + L"Магазин\\"})
      ASSERT_TRUE(ForceFolders(fs, folder));
    WriteBytes(source + L"выгрузка.txt", "data");
    WriteBytes(source + L"прочее.dat", "other");
    for (const wchar_t* title : {L"Склад", L"Магазин"})
      registry.PutString(RegistryRoot::CurrentUser, kTitlesKey, root + title + L"\\", title);

    before = InstalledExpanderServices();
    InstallProgramExpanderServices(selection);
    for (int i = 0; i < 30; ++i) images.Add(std::vector<std::uint32_t>(16 * 16, 0xFF204080u));
  }

  void TearDown() override {
    InstallExpanderServices(before);
    ExpanderMemory().Reset();
    TheRunControl().Reset();
    form6.reset();
    DeleteTree(fs, root);
  }

  // The log as "<level> <text>".
  static Lines Transcript(const RunModel& model) {
    Lines lines;
    for (const StepLine& line : model.Lines())
      lines.push_back(std::to_wstring(line.level) + L" " + line.text);
    return lines;
  }

  static JobList Jobs(const std::vector<ActionParams>& actions) {
    JobList jobs;
    for (std::size_t i = 0; i < actions.size(); ++i)
      jobs.entries.push_back({L"Действие " + std::to_wstring(i + 1), &actions[i]});
    return jobs;
  }

  // A request whose log file goes to the test's own folder.
  RunRequest Request(const std::vector<ActionParams>& actions, RunMode mode) const {
    RunRequest request;
    request.jobs = Jobs(actions);
    request.mode = mode;
    request.settingsFile = root + L"ночь.ini";
    for (const JobList::Entry& entry : request.jobs.entries)
      request.actionNames.push_back(entry.name);
    request.logTarget.file = root + L"logs\\ночь.log";
    return request;
  }
  // The log file's lines after its byte-order mark.
  Lines LogFileLines() const {
    std::string bytes = ReadBytes(root + L"logs\\ночь.log");
    Lines lines;
    if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) return {L"<no byte-order mark>"};
    std::size_t start = 3;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(DecodeUtf8(bytes.substr(start, end - start)));
    return lines;
  }

  ActionParams CopyInto(const std::wstring& targets) const {
    return ActionParams({L"ТипДействия=1", L"ОткудаКопировать=" + source, L"Файлы=*.txt",
                         L"КудаКопировать=" + targets});
  }

  // reportfix.exe in the application's folder, which writes "запущена.txt" into its working
  // folder (the program's own) when it runs.
  ActionParams StartAndWait() {
    const std::string program = ReadBytes(Beside(L"reportfix.exe"));
    EXPECT_NE(program, "<none>") << "reportfix.exe is built beside the tests";
    WriteBytes(application + L"отчет.exe",
               program + reportfix::PackFiles({{L"запущена.txt", "yes"}}));
    return ActionParams({L"ТипДействия=2", L"ПутьДоПриложения=" + application + L"отчет.exe",
                         L"ОжидатьОкончания=1"});
  }

  std::wstring root, source, application;
  WinFileSystem fs;
  MemoryRegistry registry;
  FakeDataProtection protection;
  ui::ImageList images;
  ExpanderServices before;

  // The selection window, made by the service at its first use, with no owner.
  int windowsMade = 0;
  std::unique_ptr<TForm6> form6;
  WindowBaseSelection selection{[this] {
    ++windowsMade;
    form6 = std::make_unique<TForm6>(nullptr, registry);
    return form6.get();
  }};
  Runner runner{selection, protection, fs, images};
};

TEST_F(RunnerTest, RunsACopyIntoEveryRegisteredBaseAndAWaitedApplication) {
  const std::vector<ActionParams> actions = {CopyInto(L"%ВСЕБАЗЫ%"), StartAndWait()};
  WinMessagePump pump;
  RunModel model(TheRunControl(), pump);
  model.Reset();
  ASSERT_EQ(windowsMade, 0);

  const RunResult result = runner.RunJobs(Request(actions, RunMode::Unattended), model, nullptr);

  // The bases in the order of the base list: by title.
  EXPECT_EQ(Transcript(model), (Lines{
                                   L"0 Копирование файлов",
                                   L"1 Копирование в " + root + L"Магазин\\",
                                   L"1 Копирование в " + root + L"Склад\\",
                                   L"0 Запуск приложения",
                                   L"1 Ожидание завершения",
                                   L"0 Выполнение завершено",
                               }));
  EXPECT_EQ(ReadBytes(root + L"Склад\\выгрузка.txt"), "data");
  EXPECT_EQ(ReadBytes(root + L"Магазин\\выгрузка.txt"), "data");
  EXPECT_EQ(ReadBytes(root + L"Магазин\\прочее.dat"), "<none>");
  // Waited for: its file is there when the run is over.
  EXPECT_EQ(ReadBytes(application + L"запущена.txt"), "yes");
  EXPECT_EQ(windowsMade, 1) << "the service made the selection window for %ВСЕБАЗЫ%";
  EXPECT_EQ(ui::Application::MainForm(), nullptr);

  // The log file: the header, every line of the run with its time and level, the footer.
  EXPECT_EQ(result.ExitCode(), kExitDone);
  EXPECT_EQ(result.logFile, root + L"logs\\ночь.log");
  const Lines file = LogFileLines();
  ASSERT_GE(file.size(), 17u) << testing::PrintToString(file);
  EXPECT_EQ(file[1], L"Файл настроек: " + root + L"ночь.ini");
  EXPECT_EQ(file[2], L"Действия: \"Действие 1\", \"Действие 2\"");
  EXPECT_EQ(file[6], L"Запуск: из командной строки, без участия человека");
  const Lines texts = {L"Копирование файлов",
                       L"  Копирование в " + root + L"Магазин\\",
                       L"  Копирование в " + root + L"Склад\\",
                       L"Запуск приложения",
                       L"  Ожидание завершения",
                       L"Выполнение завершено"};
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(file[8 + i].substr(9), texts[i]) << "line " << 8 + i;
  EXPECT_EQ(file[file.size() - 3], L"Итог: Выполнение завершено");
  EXPECT_EQ(file.back(), L"Код завершения: 0");
}

TEST_F(RunnerTest, OnlyAnAttendedRunOpensTheSelectionWindowOfATemplate) {
  struct Case {
    RunMode mode;
    bool windowShown;
  };
  for (const Case& c : {Case{RunMode::Attended, true}, Case{RunMode::Unattended, false}}) {
    SCOPED_TRACE(c.mode == RunMode::Attended ? "attended" : "unattended");
    // The person, if the window comes: it is cancelled, and the copy has no target.
    bool shown = false;
    Watcher person([&] {
      if (!form6 || !form6->IsModal() || !IsWindowVisible(form6->Handle())) return false;
      shown = true;
      form6->SetModalResult(ui::kModalCancel);
      return true;
    });
    const std::vector<ActionParams> actions = {CopyInto(L"%БАЗЫ%")};
    WinMessagePump pump;
    RunModel model(TheRunControl(), pump);
    model.Reset();

    runner.RunJobs(Request(actions, c.mode), model, nullptr);

    EXPECT_EQ(shown, c.windowShown);
    // Unattended, a line names the template that needs a person, before the copy's own failure.
    const Lines unattended = {L"0 Копирование файлов", L"1 " + NeedsPersonLine(L"%БАЗЫ%"),
                              L"0 Выполнение завершено"};
    EXPECT_EQ(Transcript(model), c.windowShown
                                     ? (Lines{L"0 Копирование файлов", L"0 Выполнение завершено"})
                                     : unattended);
    TheRunControl().Reset();
  }
}

TEST_F(RunnerTest, TheExecutionWindowStandsWithoutAnOwnerAndGivesTheOutcome) {
  // The second target lies inside a file: its folder cannot be made.
  const std::vector<ActionParams> actions = {CopyInto(root + L"Склад\\"),
                                             CopyInto(source + L"выгрузка.txt\\Нет\\")};
  // The person closes the window once the run is over, and notes where it stood.
  RECT shownAt{};
  Watcher person([&] {
    HWND window = VisibleWindow(std::wstring(kRunCaption) + L" [ЗАВЕРШЕНО]");
    if (!window) return false;
    HWND close = FindWindowExW(window, nullptr, L"Button", kCloseButtonCaption);
    if (!close) return false;
    GetWindowRect(window, &shownAt);
    PostMessageW(close, BM_CLICK, 0, 0);
    return true;
  });

  const RunOutcome outcome = runner.Run(Request(actions, RunMode::Attended), nullptr).outcome;

  EXPECT_TRUE(person.Done()) << "the window did not show the end of the run";
  // The second copy can neither make its target folder nor copy the file there: two failure
  // lines that do not end the run.
  EXPECT_EQ(outcome, (RunOutcome{RunEnd::Finished, 2, false}));
  EXPECT_EQ(ReadBytes(root + L"Склад\\выгрузка.txt"), "data");
  // In the middle of the screen's work area, as no owner places it.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((shownAt.left + shownAt.right) / 2, (work.left + work.right) / 2, 2);
  EXPECT_NEAR((shownAt.top + shownAt.bottom) / 2, (work.top + work.bottom) / 2, 2);
  EXPECT_EQ(windowsMade, 0) << "nothing needed the selection window";
}

}  // namespace
}  // namespace vedaris
