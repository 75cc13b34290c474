#include "execution/win/Runner.h"

#include "execution/win/RunAction.h"
#include "execution/win/TForm8.h"

namespace vedaris {

RunOutcome Runner::Run(const RunRequest& request, ui::Form* owner) {
  TForm8 form8(owner, images_, [this, &request](RunModel& model, TForm8& window) {
    RunJobs(request, model, window, &window);
  });
  form8.ShowModal();
  return OutcomeOf(form8.Model());
}

void Runner::RunJobs(const RunRequest& request, RunModel& model, RunLog& log,
                     ui::Form* dialogOwner) {
  const RunContext context{selection_, protection_, files_, dialogOwner, request.mode};
  model.RunActions(request.jobs,
                   [&](const ActionParams& action) { RunAction(action, log, context); });
}

}  // namespace vedaris
