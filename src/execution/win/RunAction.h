#pragma once

// The action interpreter in the program: DispatchAction (execution/Dispatch.h) over the program's
// own services: the process-wide template expander, the run's selection service (the base titles
// and the file dialog for the 1C:Enterprise program), the Windows file system, StartProgram and
// the Configurator's windows. The runner (execution/win/Runner.h) calls it once per action:
//
//   RunAction(action, log, context);   // context: the run's RunContext
//
// The dialogs the action opens are owned by the context's dialog owner, never by what the log is.

#include "core/ActionParams.h"
#include "execution/RunLog.h"
#include "execution/win/RunContext.h"

namespace vedaris {

void RunAction(const ActionParams& action, RunLog& log, const RunContext& context);

}  // namespace vedaris
