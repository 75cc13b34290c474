#pragma once

// The runner: the one place where a run of actions is built and driven. The main window's three
// run commands call it, and so does a run by command line, which has no main window:
//
//   Runner runner(selection, SystemDataProtection(), TheFileSystem(), images);
//   RunRequest request{jobs, RunMode::Attended};
//   request.settingsFile = ...; request.actionNames = ...; request.logTarget = LogTarget(...);
//   RunOutcome outcome = runner.Run(request, &mainWindow);
//
// Run makes the execution window and shows it; its first activation calls RunJobs, which opens
// the run's log file and runs the job list through the window's model, mirrored into that file
// (MirroredRunLog): each action through the dispatcher (RunAction) and its steps, the
// Configurator toolbox for a Configurator run, the copy action and the report update, all with
// this runner's selection service and seams, in the mode of the request.

#include <functional>
#include <string>
#include <vector>

#include "execution/ExitCode.h"
#include "execution/RunLogFile.h"
#include "execution/RunModel.h"
#include "execution/win/RunContext.h"

namespace vedaris {

class BaseSelection;
class CopyFileSystem;
class DataProtection;
namespace ui {
class Form;
class ImageList;
}  // namespace ui

// What to run, and how.
struct RunRequest {
  // At least one action (the main window opens nothing for an empty list); refers to actions the
  // caller keeps alive until the run is over.
  JobList jobs;
  RunMode mode = RunMode::Attended;
  // For the header of the log file: the settings file ("" for new settings not saved), the
  // display names of the actions asked for in run order, or `allActions` for the whole list.
  // Names only: the header never shows an action's parameters.
  std::wstring settingsFile;
  std::vector<std::wstring> actionNames;
  bool allActions = false;
  // Where the log file goes (LogTarget); with neither a folder nor a file, the folder "logs"
  // beside the program.
  RunLogTarget logTarget;
};

// How a run ended (its outcome, with logUnwritable when its log file could not be written
// wholly) and the file its log went to.
struct RunResult {
  RunOutcome outcome;
  std::wstring logFile;
  int ExitCode() const { return ExitCodeOf(outcome); }
};

class Runner {
 public:
  // None is owned; all outlive the runner. `images` are the pictures of the execution window's
  // lines (the main window's image list).
  Runner(BaseSelection& selection, DataProtection& protection, CopyFileSystem& files,
         const ui::ImageList& images)
      : selection_(selection), protection_(protection), files_(files), images_(images) {}

  // Runs the request in a new execution window, shown modally over `owner` and owned by it, which
  // is hidden meanwhile; null for a run without the main window. An attended run's window stays
  // until the person closes it; an unattended one closes itself once the log file is complete.
  // Returns when the window has closed.
  RunResult Run(const RunRequest& request, ui::Form* owner);

  // The run itself, as the execution window's activation starts it: the log file opened (its
  // path handed to `logOpened`, when the file could be opened), the job list through `model`'s
  // run loop (its state, pause and abort), every step writing into the model through the log
  // file's mirror and every dialog of a step owned by `dialogOwner` (the window; null for none),
  // then the log's footer. An error no step caught aborts the run: unattended it is a fatal
  // failure line, attended the report of unhandled errors shows it once the log is complete.
  RunResult RunJobs(const RunRequest& request, RunModel& model, ui::Form* dialogOwner,
                    const std::function<void(const std::wstring& logFile)>& logOpened = {});

 private:
  BaseSelection& selection_;
  DataProtection& protection_;
  CopyFileSystem& files_;
  const ui::ImageList& images_;
};

}  // namespace vedaris
