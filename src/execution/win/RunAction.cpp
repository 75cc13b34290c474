#include "execution/win/RunAction.h"

#include <windows.h>

#include "bases/BaseSelection.h"
#include "core/Text.h"
#include "execution/Dispatch.h"
#include "execution/FileCopy.h"
#include "execution/Unattended.h"
#include "execution/win/BackupStep.h"
#include "execution/win/ConfiguratorToolbox.h"
#include "execution/win/MessagePump.h"
#include "execution/win/ReportUpdateAction.h"
#include "execution/win/UpdateStep.h"
#include "platform/Passwords.h"
#include "platform/win/Files.h"
#include "platform/win/ProcessLauncher.h"
#include "templates/Expander.h"

namespace vedaris {

namespace {

// Test hook, nothing a user sets or sees: VEDARIS_TEST_CONFIGURATOR_TIMEOUT, a whole number of
// seconds from 1 to 600, replaces every time-out the steps give a Configurator (the question of a
// load, the merge window, its close), so that the tests of the program itself see each run out in
// a second. Read when a Configurator is started; without it the steps keep their own.
ConfiguratorTimeouts TimeoutsOfTheSteps() {
  ConfiguratorTimeouts timeouts;
  wchar_t value[16] = {};
  const DWORD length = GetEnvironmentVariableW(L"VEDARIS_TEST_CONFIGURATOR_TIMEOUT", value, 16);
  long long seconds = 0;
  if (length > 0 && length < 16 && TryParseInt(value, seconds) && seconds >= 1 && seconds <= 600) {
    timeouts.loadQuestionSeconds = timeouts.mergeWindowSeconds = timeouts.closeSeconds =
        static_cast<int>(seconds);
  }
  return timeouts;
}

// Holds the process handle for as long as the caller keeps the object, so the wait can begin at
// any time after the start, or not at all.
class WinStartedProgram : public StartedProgram {
 public:
  explicit WinStartedProgram(ProcessHandle process) : process_(std::move(process)) {}
  bool WaitForEnd(RunLog& log) override { return WaitForProcessEnd(log, process_.Get()); }

 private:
  ProcessHandle process_;
};

// The Configurator of one base. Attended, a Configurator that does not close, or that a failure
// left open, is the person's to answer. Unattended nobody will: one that does not end within the
// close's time-out is ended, unless its configuration may be half written (an update ran on it),
// and one that a failed save or unload left open is closed and, if need be, ended, so that the
// next night does not stop at "Закройте запущенные конфигураторы!".
class WinConfiguratorSession : public ConfiguratorSession {
 public:
  WinConfiguratorSession(ProcessHandle process, std::wstring workingFolder, bool unattended)
      : process_(std::move(process)),
        timeouts_(TimeoutsOfTheSteps()),
        workingFolder_(std::move(workingFolder)),
        unattended_(unattended) {}

  bool WaitForMainWindow(RunLog& log) override {
    mainWindow_ = WaitForWindowContaining(log, kConfiguratorTitle, 0, process_.Get());
    return mainWindow_ != nullptr;
  }
  bool Backup(const ActionParams& action, const ConfiguratorBase& base, RunLog& log) override {
    return RunBackupStep(action, RunOf(base), log);
  }
  bool Update(const ActionParams& action, const ConfiguratorBase& base, RunLog& log) override {
    const int mode = action.IntValue(L"РежимОбъединения", 0);
    updated_ = mode == 1 || mode == 2;
    return RunUpdateStep(action, RunOf(base), log);
  }
  void Close(RunLog& log) override {
    if (!unattended_) {
      CloseConfigurator(log, mainWindow_, process_.Get(), timeouts_);
      return;
    }
    if (CloseConfigurator(log, mainWindow_, process_.Get(), timeouts_, CloseWait::Limited) ||
        log.Aborted())
      return;
    if (updated_)
      log.ReportFailure(2, unattended_text::kLeftOpenNotClosing, true);
    else
      TerminateConfigurator(log, process_.Get(), timeouts_.closeSeconds);
  }
  void AfterFailure(RunLog& log, ConfiguratorStep step) override {
    // A person's abort leaves the Configurator to that person.
    if (!unattended_ || !log.FailedFatally()) return;
    if (step == ConfiguratorStep::Backup)
      ForceCloseConfigurator(log, mainWindow_, process_.Get(), timeouts_);
    else
      log.AddStepLine(1, unattended_text::kLeftOpenAfterUpdate);
  }

 private:
  BaseRun RunOf(const ConfiguratorBase& base) const {
    return BaseRun{mainWindow_,         process_.Get(),        base.path, base.title,
                   base.archivePattern, base.newConfiguration, timeouts_, workingFolder_};
  }

  ProcessHandle process_;
  ConfiguratorTimeouts timeouts_;
  std::wstring workingFolder_;  // StartProgram starts it in its program's folder
  const bool unattended_;
  bool updated_ = false;  // a load or merge ran: the configuration may have been written
  HWND mainWindow_ = nullptr;
};

class ProgramDispatchServices : public DispatchServices {
 public:
  explicit ProgramDispatchServices(const RunContext& context) : context_(context) {}

  std::wstring ExpandTemplates(std::wstring_view text, bool interactive,
                               std::wstring_view caption) override {
    return context_.ExpandTemplates(text, interactive, caption);
  }
  std::wstring ExpandTemplate(std::wstring_view token) override {
    return vedaris::ExpandTemplate(token, false, L"");
  }
  void SetCurrentBase(const std::wstring& path) override { vedaris::SetCurrentBase(path); }
  std::wstring BaseTitle(const std::wstring& path) override {
    return context_.selection.BaseTitle(path);
  }

  // Nobody is there to answer the dialog in an unattended run.
  std::optional<std::wstring> ChooseOneCProgram() override {
    if (context_.Unattended()) return std::nullopt;
    return context_.selection.ChooseOneCProgram();
  }
  bool FileExists(const std::wstring& path) override { return SystemFiles().Exists(path); }
  bool FolderExists(const std::wstring& path) override { return SystemFiles().FolderExists(path); }
  bool ConfiguratorOpen() override { return FindTopWindowContaining(kConfiguratorTitle); }
  void Sleep(RunLog& log, int milliseconds) override {
    PauseServingMessages(log, static_cast<DWORD>(milliseconds));
  }

  std::unique_ptr<StartedProgram> StartProgram(const std::wstring& program,
                                               const std::wstring& parameters) override {
    return std::make_unique<WinStartedProgram>(
        vedaris::StartProgram(program, parameters, true, false));
  }
  std::unique_ptr<ConfiguratorSession> StartConfigurator(const std::wstring& program,
                                                         const std::wstring& parameters) override {
    return std::make_unique<WinConfiguratorSession>(
        vedaris::StartProgram(program, parameters, true, false), FolderPart(program),
        context_.Unattended());
  }

  void RunCopyAction(const ActionParams& action, RunLog& log) override {
    vedaris::RunCopyAction(
        action, log, context_.files,
        [this](std::wstring_view text, bool interactive, std::wstring_view caption) {
          return context_.ExpandTemplates(text, interactive, caption);
        });
  }
  void RunReportUpdate(const ActionParams& action, RunLog& log) override {
    vedaris::RunReportUpdate(action, log, context_);
  }

 private:
  const RunContext& context_;
};

}  // namespace

void RunAction(const ActionParams& action, RunLog& log, const RunContext& context) {
  ProgramDispatchServices services(context);
  // The list keeps its passwords protected; the run's copy has them opened, for the
  // Configurator's command line and password boxes only. One that does not open here fails the
  // action that would use it.
  SealedPasswords sealed;
  const ActionParams opened = OpenPasswords(action, context.protection, &sealed);
  DispatchAction(opened, log, services, sealed);
}

}  // namespace vedaris
