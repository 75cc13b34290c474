#pragma once

// What the tests of the Configurator's backup and update steps share: Configurators of the
// stand-in (1cv7.exe beside the test) started on bases in a folder of the test's own, a run log
// that records what the steps write, and the template expander with scripted answers.

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Text.h"
#include "execution/RunLog.h"
#include "execution/win/BackupStep.h"
#include "execution/win/ConfiguratorToolbox.h"
#include "platform/win/ProcessLauncher.h"
#include "templates/Expander.h"
#include "tools/fixtures/MdFixture.h"
#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::step_tests {

inline std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines as "level text"; a failure as "level! text" when fatal, "level? text" when not.
class RecordingLog : public RunLog {
 public:
  void AddStepLine(int level, const std::wstring& text, int = kNoImage) override {
    lines.push_back(std::to_wstring(level) + L" " + text);
  }
  void ReportFailure(int level, const std::wstring& text, bool fatal) override {
    lines.push_back(std::to_wstring(level) + (fatal ? L"! " : L"? ") + text);
    if (fatal && !aborted) failedFatally = true;
    if (fatal) aborted = true;
  }
  bool FailedFatally() const override { return failedFatally; }
  bool PausePoint() override {
    Pass();
    return aborted;
  }
  bool Aborted() const override { return aborted; }
  void ProcessMessages() override {
    Pass();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  void SetStatusText(const std::wstring& text) override { statusTexts.push_back(text); }
  void SetProgress(int, int maximum) override { progressMaximum = maximum; }
  void StepProgress() override {}
  void EraseProgress() override {}
  void RedrawStatus() override {}
  void ResetWaitElapsed() override { waitStart_ = GetTickCount64(); }
  double WaitElapsed() const override { return (GetTickCount64() - waitStart_) / 1000.0; }

  // Everything the steps showed, to look for a secret in.
  std::wstring Shown() const {
    std::wstring all;
    for (const auto& text : lines) all += text + L"\n";
    for (const auto& text : statusTexts) all += text + L"\n";
    return all;
  }

  std::vector<std::wstring> lines;
  std::vector<std::wstring> statusTexts;
  bool aborted = false;
  bool failedFatally = false;
  int progressMaximum = -1;  // of the last progress shown
  // Runs on every pass of a wait: a test acts here while a step waits.
  std::function<void()> onPass;

 private:
  void Pass() {
    // Only keeps a step that waits on for ever from hanging the suite: it sees an abort.
    if (GetTickCount64() > deadline_) aborted = true;
    if (onPass) onPass();
  }
  ULONGLONG waitStart_ = GetTickCount64();
  ULONGLONG deadline_ = GetTickCount64() + 60000;
};

// The expander's services for the archive names: the registered bases, the folder dialog (which
// counts its showings) and a fixed date.
class ScriptedExpander : public RegisteredBases, public FileDialogs, public Clock {
 public:
  ScriptedExpander() : before_(InstalledExpanderServices()), memory_(ExpanderMemory()) {
    ExpanderServices services;
    services.bases = this;
    services.dialogs = this;
    services.clock = this;
    InstallExpanderServices(services);
    ExpanderMemory().Reset();
  }
  ~ScriptedExpander() override {
    InstallExpanderServices(before_);
    ExpanderMemory() = memory_;
  }

  std::vector<RegisteredBase> Bases() override { return bases; }
  std::optional<std::wstring> ChooseFolder(const std::wstring&, const std::wstring&) override {
    ++folderDialogs;
    return folder;
  }
  std::optional<std::wstring> ChooseFile(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override {
    return std::nullopt;
  }
  LocalDateTime Now() override { return {2026, 12, 22, 9, 30, 0}; }

  std::vector<RegisteredBase> bases;
  std::wstring folder;
  int folderDialogs = 0;

 private:
  ExpanderServices before_;
  TemplateMemory memory_;
};

// One Configurator of the stand-in on one base.
struct Configurator {
  ProcessHandle process;
  HWND mainWindow = nullptr;
  std::wstring base;

  bool Running() const { return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT; }
};

// A folder of the test's own with bases, a journal and a fault plan, and the Configurators
// started on them; whatever is still running at the end is ended.
class StepTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    root_ = std::wstring(temp) + L"onec-steps-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    std::filesystem::create_directories(std::filesystem::path(root_));
    SetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", Journal().c_str());
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", nullptr);
  }
  void TearDown() override {
    for (Configurator& c : started_) {
      if (c.Running()) TerminateProcess(c.process.Get(), 9);
      WaitForSingleObject(c.process.Get(), 5000);
    }
    started_.clear();
    SetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", nullptr);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", nullptr);
    std::error_code ignored;
    if (!HasFailure()) std::filesystem::remove_all(std::filesystem::path(root_), ignored);
  }

  const std::wstring& Root() const { return root_; }
  std::wstring Journal() const { return root_ + L"journal.txt"; }

  // A base folder with its 1cv7.md and the given files (name, content).
  std::wstring MakeBase(const std::wstring& name, const std::wstring& release = L"4.12",
                        const std::vector<std::pair<std::wstring, std::string>>& files = {}) {
    const std::wstring base = root_ + name + L"\\";
    fixtures::MdFile md;
    md.release = release;
    fixtures::MakeBaseFolder(std::filesystem::path(base), md);
    for (const auto& [file, content] : files) WriteBytes(base + file, content);
    return base;
  }

  // The fault plan for the Configurators started from now on.
  void Faults(const std::string& utf8Plan) {
    WriteBytes(root_ + L"faults.txt", utf8Plan);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", (root_ + L"faults.txt").c_str());
  }

  // Starts "1cv7.exe config /d"<base>"" and waits for its main window, as the Configurator run
  // does. The limit only keeps a broken stand-in from hanging the suite.
  Configurator& Start(const std::wstring& base) {
    started_.push_back({});
    Configurator& c = started_.back();
    c.base = base;
    c.process = StartProgram(StandInPath(), L" config /d\"" + base + L"\"", true, false);
    EXPECT_TRUE(c.process) << "1cv7.exe did not start";
    const std::wstring title = L"Конфигуратор - " + base;
    for (int i = 0; i < 400 && !c.mainWindow && c.Running(); ++i) {
      c.mainWindow = FindWindowTitled(title);
      if (!c.mainWindow) Sleep(50);
    }
    EXPECT_NE(c.mainWindow, nullptr) << "no main window for " << testing::PrintToString(base);
    return c;
  }

  static BaseRun RunOf(const Configurator& c, const std::wstring& title,
                       const std::wstring& archivePattern = L"",
                       const std::wstring& newConfiguration = L"") {
    BaseRun run;
    run.mainWindow = c.mainWindow;
    run.process = c.process.Get();
    run.path = c.base;
    run.title = title;
    run.archivePattern = archivePattern;
    run.newConfiguration = newConfiguration;
    run.workingFolder = FolderPart(StandInPath());  // where Start starts it
    return run;
  }

  // Closes a Configurator as the run does after the steps and waits for its end. A Configurator
  // holds a close while one of its dialogs is open: a step that succeeded leaves none.
  static void Close(Configurator& c) {
    SendMessageW(c.mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(c.process.Get(), 20000), WAIT_OBJECT_0)
        << "the Configurator did not close";
  }
  // Ends a Configurator that a failed step left open with its dialog, as its user would from the
  // task manager.
  static void End(Configurator& c) {
    TerminateProcess(c.process.Get(), 9);
    WaitForSingleObject(c.process.Get(), 20000);
  }

  std::vector<onec::JournalLine> JournalLines() const {
    return onec::ParseJournal(ReadBytes(Journal()));
  }
  // The journal's events of that name, in order.
  std::vector<onec::JournalLine> Events(const std::wstring& event) const {
    std::vector<onec::JournalLine> found;
    for (const onec::JournalLine& line : JournalLines()) {
      if (line.event == event) found.push_back(line);
    }
    return found;
  }

 private:
  static std::wstring StandInPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"1cv7.exe";
  }

  std::wstring root_;
  std::deque<Configurator> started_;
};

}  // namespace vedaris::step_tests
