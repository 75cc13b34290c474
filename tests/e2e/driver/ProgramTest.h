#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/Process.h"
#include "driver/Registry.h"
#include "driver/SecretScan.h"
#include "driver/Window.h"
#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::e2e {

// Under Wine on a display without a window manager, every hidden or destroyed top-level window
// waits two seconds for a window manager's answer that never comes. The programs of a test are
// started with Wine's unmanaged windows instead (HKCU\Software\Wine\X11 Driver, Managed=N, read
// by each process at its start); the earlier setting is put back afterwards. Nothing happens
// outside Wine.
class WineWindowMode {
 public:
  WineWindowMode();
  ~WineWindowMode();
  WineWindowMode(const WineWindowMode&) = delete;
  WineWindowMode& operator=(const WineWindowMode&) = delete;

 private:
  bool changed_ = false;
  std::optional<std::wstring> before_;
};

bool RunsUnderWine();

// Base of every end-to-end test: a fresh program folder of its own with a copy of vedaris.exe,
// the programs it starts inside one job (all of them are killed when the test ends, however it
// ends), waits scoped to the processes of that job, and screenshots named after the test.
//
//   build/<build>/e2e-run/<Suite>.<Test>/   the program folder (kept when the test failed)
//   build/<build>/e2e-shots/<Suite>.<Test>[-label].png
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts one case of a table over again: the programs of the previous case are killed, the
  // registry of 1C:Enterprise is put back as the test found it and a fresh program folder
  // "<Suite>.<Test>-<label>" is made; screenshots carry the label too.
  void BeginCase(std::wstring_view label);

  // The program folder, ending with "\".
  const std::wstring& ProgramFolder() const { return folder_; }
  std::wstring InProgramFolder(std::wstring_view name) const {
    return folder_ + std::wstring(name);
  }
  // Writes default.ini (or another file) into the program folder, encoded in code page 1251.
  void WriteDefaultIni(std::wstring_view text) { WriteProgramFile(L"default.ini", text); }
  void WriteProgramFile(std::wstring_view name, std::wstring_view text);
  // A text file of the program folder read back from code page 1251; none when it is missing.
  std::optional<std::wstring> ReadProgramFile(std::wstring_view name) const;

  // Starts the copy of vedaris.exe in the program folder (the working folder too), with
  // `arguments` after its quoted path (they begin with a blank).
  void StartProgram(const std::wstring& arguments = {});
  // Starts a vedaris.exe made ready elsewhere (the demo's program folder, an unpacked release
  // archive) in its own folder, inside the test's job; it is the program of the test from then on.
  void StartProgramAt(const std::wstring& exe);
  // Starts another program (a helper built beside the tests) inside the test's job.
  Process StartInJob(const std::wstring& exe, const std::wstring& arguments = {});
  const Process& Program() const { return program_; }
  Job& TestJob() { return *job_; }
  // True for the processes of the test's job: the program and whatever it started.
  std::function<bool(DWORD)> InJob();

  // Top-level windows of the job's processes.
  HWND WaitForWindow(const std::wstring& title, TitleMatch match = TitleMatch::kExact,
                     DWORD timeoutMs = kDefaultTimeoutMs);
  HWND WaitForMessageBox(const std::wstring& caption, DWORD timeoutMs = kDefaultTimeoutMs);
  // The program's main window: the visible window of the program whose title begins with
  // "Ведарис v". A program that ends instead is a failure of the test. The waits end early when
  // nobody is left to show the window.
  HWND WaitForMainWindow(DWORD timeoutMs = kDefaultTimeoutMs);
  // Waits for the message box, takes the screenshot `shot` of it (none when empty), presses its
  // button (IDOK, IDYES, ...) and waits until it is gone. The text it showed; none (and a failure
  // of the test) when no box came, or it did not take the press or stay gone.
  std::optional<std::wstring> AnswerMessageBox(const std::wstring& caption, int button,
                                               std::wstring_view shot = {});
  bool WaitForProgramExit(DWORD timeoutMs = kDefaultTimeoutMs) const;
  // Whether the job shows a visible window with this exact title right now.
  bool HasWindow(const std::wstring& title);

  // A screenshot of the windows of the test's programs (the whole screen when they show none),
  // for a person to look at. Every test leaves at least one: TearDown
  // takes one when the test took none, and one labelled "failed" when it failed.
  void Shot(std::wstring_view label = {});

  // The registry of 1C:Enterprise in the test prefix; put back as it was after the test.
  OnecRegistry& Registry() { return *registry_; }

  // An environment variable for the programs started from now on (they inherit it, and so does
  // whatever they start); the earlier value comes back after the test.
  void SetEnvironment(const std::wstring& name, const std::wstring& value);

  // Installs the stand-in as 1C:Enterprise: copies 1cv7.exe into <program folder>1C\BIN\,
  // registers it under HKEY_LOCAL_MACHINE and points its journal at StandinJournalPath().
  // Returns the installed program file.
  std::wstring InstallStandin();
  std::wstring StandinJournalPath() const { return InProgramFolder(L"1cv7.journal.txt"); }
  // The stand-in's journal so far (empty when it wrote none).
  std::vector<onec::JournalLine> StandinJournal() const;
  // Gives the stand-in a fault plan (its lines, as the stand-in reads them).
  void SetStandinFaults(std::wstring_view plan);
  // Fails the test when the password `marker` is anywhere the run left it (SecretScan): the files
  // of the program folder (the settings file, archives, the stand-in's journal but for its command
  // lines), every window of the test's processes but the Configurator's password boxes, the
  // registry of 1C:Enterprise, and the texts a test read itself (where, text), such as the
  // execution log. Call it while the windows to look at are still open.
  void ExpectNoSecretLeft(std::wstring_view marker,
                          const std::vector<std::pair<std::wstring, std::wstring>>& texts = {});

  // The stand-in 1cv7.exe beside the tests.
  static std::wstring StandinPath();
  static std::wstring ProgramExePath();  // vedaris.exe beside the tests

 private:
  std::wstring TestName() const;  // with the case label
  HWND WaitFor(const WindowQuery& query, DWORD timeoutMs);
  void MakeProgramFolder();

  std::wstring folder_;
  std::unique_ptr<WineWindowMode> windowMode_;
  std::unique_ptr<Job> job_;
  std::unique_ptr<OnecRegistry> registry_;
  Process program_;
  std::wstring caseLabel_;
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> environmentBefore_;
  int shots_ = 0;
};

}  // namespace vedaris::e2e
