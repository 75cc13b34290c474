#include "execution/win/Runner.h"

#include <windows.h>

#include <exception>
#include <optional>

#include "core/Text.h"
#include "execution/win/RunAction.h"
#include "execution/win/TForm8.h"
#include "platform/win/AppendFiles.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "templates/win/SystemValues.h"
#include "ui/Application.h"

namespace vedaris {

namespace {

std::wstring ProgramFolder(SystemValues& system) {
  return WithTrailingBackslash(FolderPart(system.ExecutablePath()));
}

// While it lives, an error that a window of the run does not catch (the report of unhandled
// errors) is a fatal failure line of the run instead of a message box: nobody would close it.
class ErrorsIntoTheLog {
 public:
  explicit ErrorsIntoTheLog(RunLog& log) : before_(ui::Application::ErrorReport()) {
    ui::Application::SetErrorReport(
        [&log](const std::wstring& text) { log.ReportFailure(1, text, true); });
  }
  ~ErrorsIntoTheLog() { ui::Application::SetErrorReport(before_); }
  ErrorsIntoTheLog(const ErrorsIntoTheLog&) = delete;
  ErrorsIntoTheLog& operator=(const ErrorsIntoTheLog&) = delete;

 private:
  std::function<void(const std::wstring&)> before_;
};

}  // namespace

RunResult Runner::Run(const RunRequest& request, ui::Form* owner) {
  RunResult result;
  bool ran = false;
  TForm8 form8(owner, images_, [&](RunModel& model, TForm8& window) {
    ran = true;
    result = RunJobs(request, model, &window,
                     [&window](const std::wstring& logFile) { window.SetLogFile(logFile); });
  });
  if (request.mode == RunMode::Unattended) form8.CloseAfterRun();
  form8.ShowModal();
  if (!ran) result.outcome = OutcomeOf(form8.Model());
  return result;
}

RunResult Runner::RunJobs(const RunRequest& request, RunModel& model, ui::Form* dialogOwner,
                          const std::function<void(const std::wstring&)>& logOpened) {
  static WinClock clock;
  static WinSystemValues system(SystemRegistry());
  const ULONGLONG started = GetTickCount64();
  const LocalDateTime start = clock.Now();
  const bool unattended = request.mode == RunMode::Unattended;

  RunLogTarget target = request.logTarget;
  if (target.file.empty() && target.folder.empty())
    target = LogTarget(L"", L"", ProgramFolder(system));
  RunLogFile file(SystemAppendFiles(), SystemFiles(), target, start);
  MirroredRunLog log(model, file, clock);

  RunLogHeader header;
  header.settingsFile = request.settingsFile;
  header.actions = request.actionNames;
  header.allActions = request.allActions;
  header.unattended = unattended;
  header.user = system.Query(SystemValueKind::UserName).value_or(std::wstring());
  header.computer = system.Query(SystemValueKind::ComputerName).value_or(std::wstring());
  header.start = start;
  log.Begin(header);
  if (!file.Failed() && logOpened) logOpened(file.Path());

  RunContext context{selection_, protection_, files_, dialogOwner, request.mode};
  context.log = &log;
  std::exception_ptr error;
  {
    std::optional<ErrorsIntoTheLog> errorsIntoTheLog;
    if (unattended) errorsIntoTheLog.emplace(log);
    try {
      model.RunActions(request.jobs,
                       [&](const ActionParams& action) { RunAction(action, log, context); });
    } catch (...) {
      // The action stopped where it failed and the run is aborted (RunActions).
      if (unattended) {
        log.ReportFailure(1, ui::Application::ExceptionText(std::current_exception()), true);
      } else {
        log.AddStepLine(0, kRunAbortedByErrorsLine, kImageAborted);
        error = std::current_exception();
      }
    }
  }

  // The footer's exit code is the outcome's: a footer that could not be written adds its failure
  // line, which the outcome below counts.
  log.Finish(static_cast<long long>((GetTickCount64() - started) / 1000));
  RunResult result;
  result.outcome = OutcomeOf(model);
  result.outcome.logUnwritable = file.Failed();
  if (!file.Failed()) result.logFile = file.Path();
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      ui::Application::HandleException();
    }
  }
  return result;
}

}  // namespace vedaris
