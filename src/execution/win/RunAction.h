#pragma once

// The action interpreter in the program: DispatchAction (execution/Dispatch.h) over the program's
// own services: the process-wide template expander, the selection window Form6 (its base titles
// and its file dialog for the 1C:Enterprise program), the Windows file system, StartProgram and
// the Configurator's windows. The execution window calls it once per action:
//
//   TForm8 form8(*this, ImageList1, jobs, RunAction);
//
// The log is the execution window; when it is a form, it owns the dialogs the action opens.

#include "core/ActionParams.h"
#include "execution/RunLog.h"

namespace vedaris {

void RunAction(const ActionParams& action, RunLog& log);

}  // namespace vedaris
