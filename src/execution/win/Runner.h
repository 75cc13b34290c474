#pragma once

// The runner: the one place where a run of actions is built and driven. The main window's three
// run commands call it, and so does a run by command line, which has no main window:
//
//   Runner runner(selection, SystemDataProtection(), TheFileSystem(), images);
//   RunOutcome outcome = runner.Run({jobs, RunMode::Attended}, &mainWindow);
//
// Run makes the execution window and shows it; its first activation calls RunJobs, which runs the
// job list through the window's model: each action through the dispatcher (RunAction) and its
// steps, the Configurator toolbox for a Configurator run, the copy action and the report update,
// all with this runner's selection service and seams, in the mode of the request. RunJobs is also
// where a log between the window and the steps goes (a log-file mirror of the model).

#include "execution/ExitCode.h"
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
};

class Runner {
 public:
  // None is owned; all outlive the runner. `images` are the pictures of the execution window's
  // lines (the main window's image list).
  Runner(BaseSelection& selection, DataProtection& protection, CopyFileSystem& files,
         const ui::ImageList& images)
      : selection_(selection), protection_(protection), files_(files), images_(images) {}

  // Runs the request in a new execution window, shown modally over `owner` and owned by it, which
  // is hidden meanwhile; null for a run without the main window. Returns when the window has
  // closed: how the run ended.
  RunOutcome Run(const RunRequest& request, ui::Form* owner);

  // The run itself, as the execution window's activation starts it: the job list through
  // `model`'s run loop (its state, pause and abort), every step writing into `log` (the window,
  // or a log in front of its model) and every dialog of a step owned by `dialogOwner` (the
  // window; null for none). An error no step caught goes on to the caller, the run aborted.
  void RunJobs(const RunRequest& request, RunModel& model, RunLog& log, ui::Form* dialogOwner);

 private:
  BaseSelection& selection_;
  DataProtection& protection_;
  CopyFileSystem& files_;
  const ui::ImageList& images_;
};

}  // namespace vedaris
