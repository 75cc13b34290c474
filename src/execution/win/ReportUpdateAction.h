#pragma once

// The regulated report update action (ТипДействия 3) in the program.
//
// The dispatcher calls it with the run's context, whose dialog owner (the execution window) owns
// the report selection dialog and the newer-release question:
//
//   case 3: RunReportUpdate(action, log, context); break;
//
// The steps themselves are RunReportUpdateAction (execution/ReportUpdate.h); this unit gives them
// the program's services: the run's files, the process-wide template expander as the run allows
// it, the base titles of the run's selection service, and the report programs started hidden and
// waited for.

#include "core/ActionParams.h"
#include "execution/ReportUpdate.h"
#include "execution/RunLog.h"
#include "execution/win/RunContext.h"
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

// The program's services for the steps of a run in `context`, with `user` for the dialog and the
// question. The report programs run hidden with their own folder as working folder; while one
// runs, the log's windows keep being served (painted), and an abort is noticed once it has ended.
ReportUpdateServices ProgramReportUpdateServices(RunLog& log, ReportUpdateUser& user,
                                                 const RunContext& context);

void RunReportUpdate(const ActionParams& action, RunLog& log, const RunContext& context);

}  // namespace vedaris
