// The program's entry: the form library, the command line, then either a run without a person
// (/run, /runall: no main window, the execution window alone, the exit code of the run) or the
// main window with its settings start, the selection service with its selection window made at
// the first use, the runner of its run commands and the message loop.

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "app/win/TForm1.h"
#include "bases/win/TForm6.h"
#include "bases/win/WindowBaseSelection.h"
#include "core/Error.h"
#include "core/Text.h"
#include "core/Version.h"
#include "execution/ExitCode.h"
#include "execution/RunLogFile.h"
#include "execution/win/Runner.h"
#include "execution/win/WinFileSystem.h"
#include "platform/win/AppendFiles.h"
#include "platform/win/DataProtection.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "platform/win/RunLock.h"
#include "templates/win/ProgramServices.h"
#include "templates/win/SystemValues.h"
#include "ui/Application.h"
#include "ui/Glyphs.h"

namespace vedaris {
namespace {

using ui::Application;

// A path of the command line as a full path: the task scheduler starts the program in System32,
// so a relative path is read against the current folder once, here, and the log says which file
// was meant. A final "\" stays (a folder for the log files).
std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

std::wstring ProgramFolder(SystemValues& system) {
  return WithTrailingBackslash(FolderPart(system.ExecutablePath()));
}

// A run by command line: the named mutex first, the settings file without the main window, the
// actions by name, then the run in the execution window alone. Nothing shows a message box: what
// would be one goes to the run's log file, and the exit code tells the rest.
int RunByCommandLine(const CommandLine& line) {
  WinClock clock;
  WinSystemValues system(SystemRegistry());
  const std::wstring programFolder = ProgramFolder(system);
  const std::wstring settingsPath = line.settingsFile.empty() ? programFolder + kDefaultSettingsFile
                                                              : FullPath(line.settingsFile);

  RunLogHeader header;
  header.settingsFile = settingsPath;
  header.actions = line.runNames;
  header.allActions = line.runAll;
  header.unattended = true;
  header.user = system.Query(SystemValueKind::UserName).value_or(std::wstring());
  header.computer = system.Query(SystemValueKind::ComputerName).value_or(std::wstring());
  header.start = clock.Now();
  const RunLogTarget target = LogTarget(FullPath(line.logFile), settingsPath, programFolder);
  // When even the log cannot be written, the exit code alone tells.
  const auto nothingRun = [&](const std::wstring& reason, int exitCode) {
    RunLogFile file(SystemAppendFiles(), SystemFiles(), target, header.start);
    WriteNothingRunLog(file, header, clock.Now(), reason, exitCode);
    return exitCode;
  };
  // An error of a window outside the run is no box either: nobody would close it. Inside the
  // run the runner makes it a failure line.
  Application::SetErrorReport([](const std::wstring&) {});

  if (!line.error.empty()) return nothingRun(line.error, kExitNothingRun);
  const std::optional<CommandLineRunLock> lock = CommandLineRunLock::TryTake();
  if (!lock) return nothingRun(kAnotherRunText, kExitAnotherRun);

  std::vector<Action> actions;
  try {
    Settings settings(SystemFiles(), SystemDataProtection());
    settings.Start(system.ExecutablePath());
    LoadResult loaded = settings.Load(settingsPath);
    switch (loaded.status) {
      case LoadStatus::Missing:
        return nothingRun(SettingsMissingText(settingsPath), kExitNothingRun);
      case LoadStatus::BadFormat:
        return nothingRun(SettingsBadFormatText(settingsPath), kExitNothingRun);
      case LoadStatus::Loaded:
        actions = std::move(loaded.actions);
        break;
    }
  } catch (...) {
    // A file that exists but cannot be read.
    return nothingRun(Application::ExceptionText(std::current_exception()), kExitNothingRun);
  }
  const ActionChoice choice = ChooseActions(actions, line);
  if (!choice.error.empty()) return nothingRun(choice.error, kExitNothingRun);

  try {
    RunRequest request;
    request.mode = RunMode::Unattended;
    for (std::size_t index : choice.actions)
      request.jobs.entries.push_back({actions[index].name, &actions[index].params});
    request.settingsFile = settingsPath;
    request.actionNames = line.runNames;
    request.allActions = line.runAll;
    request.logTarget = target;

    // The selection window without the main window: hidden, made at its first use (the bases of
    // %ВСЕБАЗЫ%, a base's title), ownerless.
    std::unique_ptr<TForm6> form6;
    WindowBaseSelection selection([&form6]() -> TForm6* {
      try {
        form6 = std::make_unique<TForm6>(nullptr, SystemRegistry());
      } catch (...) {
        Application::HandleException();
      }
      return form6.get();
    });
    InstallProgramExpanderServices(selection);
    const ui::ImageList images = ui::MakeMainImages();
    Runner runner(selection, SystemDataProtection(), TheFileSystem(), images);
    const RunResult result = runner.Run(request, nullptr);
    form6.reset();
    return result.ExitCode();
  } catch (...) {
    // The run could not even start (a window that cannot be made).
    return nothingRun(Application::ExceptionText(std::current_exception()), kExitFatalFailure);
  }
}

// The main window, on default.ini beside the program or on the file of /settings.
int RunMainWindow(const CommandLine& line) {
  // Form6, the information base selection window: hidden, it lives until the end. The selection
  // service makes it at its first use: once the main window is on screen, at the main window's
  // first command, or when a template or a run needs it. A failure is reported, and without it
  // the program still works on its settings.
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm6> form6;
  WindowBaseSelection selection([&form1, &form6]() -> TForm6* {
    try {
      form6 = std::make_unique<TForm6>(form1.get(), SystemRegistry());
    } catch (...) {
      Application::HandleException();
    }
    return form6.get();
  });
  // The templates' clock, system values, dialogs and bases.
  InstallProgramExpanderServices(selection);

  form1 = std::make_unique<TForm1>();
  Application::SetMainForm(form1.get());
  // The settings start; a settings file that cannot be read is reported before the window shows,
  // and the program goes on with new settings.
  try {
    form1->FormCreate(FullPath(line.settingsFile));
  } catch (...) {
    Application::HandleException();
  }
  form1->SetLogSwitch(FullPath(line.logFile));
  form1->SetForm6Maker([&selection] { return selection.Window(); });
  Runner runner(selection, SystemDataProtection(), TheFileSystem(), form1->Images());
  form1->SetRunner(&runner);

  form1->Show();
  int exitCode = Application::Run();
  form1->SetRunner(nullptr);
  form1->SetForm6(nullptr);
  form6.reset();
  form1.reset();  // FormDestroy
  return exitCode;
}

}  // namespace
}  // namespace vedaris

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using vedaris::ui::Application;
  const vedaris::CommandLine line = vedaris::ParseCommandLine(GetCommandLineW());
  try {
    Application::Initialize(instance);
    Application::SetTitle(vedaris::kProgramTitle);
    // The one message box of a command line: a person asked for it.
    if (line.usage) {
      MessageBoxW(nullptr, vedaris::kUsageText, vedaris::kUsageCaption,
                  MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
      return vedaris::kExitDone;
    }
    if (!line.error.empty() || line.RunsActions()) return vedaris::RunByCommandLine(line);
    return vedaris::RunMainWindow(line);
  } catch (...) {
    // Start-up failed before the message loop (a window that cannot be created). A run by
    // command line shows no box.
    if (!line.error.empty() || line.RunsActions()) return vedaris::kExitFatalFailure;
    Application::HandleException();
    return 1;
  }
}
