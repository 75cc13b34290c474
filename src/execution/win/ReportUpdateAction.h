#pragma once

// The regulated report update action (ТипДействия 3) in the program.
//
// The dispatcher calls it from the execution window, which owns the report selection dialog and
// the newer-release question and is the action's log:
//
//   case 3: RunReportUpdate(action, log, this); break;   // `this`: the TForm8 running the job
//
// The steps themselves are RunReportUpdateAction (execution/ReportUpdate.h); this unit gives them
// the program's services: the Windows files, the process-wide template expander, the base titles
// of the selection window, and the report programs started hidden and waited for.

#include "core/ActionParams.h"
#include "execution/ReportUpdate.h"
#include "execution/RunLog.h"
#include "ui/Form.h"

namespace vedaris {

// The dialog TForm10 and the question box, both owned by `owner`.
class ReportUpdateDialogs : public ReportUpdateUser {
 public:
  explicit ReportUpdateDialogs(ui::Form* owner) : owner_(owner) {}
  std::optional<ReportSelection> ChooseReports(const ReportUpdate& update) override;
  NewerReleaseAnswer AskNewerRelease(const std::wstring& name) override;

 private:
  ui::Form* owner_;
};

// The program's services for the steps, with `user` for the dialog and the question. The report
// programs run hidden with their own folder as working folder; while one runs, the log's windows
// keep being served (painted), and an abort is noticed once it has ended.
ReportUpdateServices ProgramReportUpdateServices(RunLog& log, ReportUpdateUser& user);

void RunReportUpdate(const ActionParams& action, RunLog& log, ui::Form* owner);

}  // namespace vedaris
