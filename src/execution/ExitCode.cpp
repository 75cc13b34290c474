#include "execution/ExitCode.h"

#include "core/Text.h"
#include "execution/RunModel.h"

namespace vedaris {

int ExitCodeOf(const RunOutcome& outcome) {
  switch (outcome.end) {
    case RunEnd::AbortedByPerson:
      return kExitAbortedByPerson;
    case RunEnd::AbortedByFailure:
      return kExitFatalFailure;
    case RunEnd::Finished:
      break;
  }
  return outcome.failureLines > 0 || outcome.logUnwritable ? kExitDoneWithFailures : kExitDone;
}

RunOutcome OutcomeOf(const RunModel& model) {
  RunOutcome outcome;
  const std::vector<StepLine>& lines = model.Lines();
  bool abortSeen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const StepLine& line = lines[i];
    const bool endsTheRun = line.image == kImageAborted;
    if (endsTheRun && !abortSeen) {
      abortSeen = true;
      outcome.end =
          line.text == kRunAbortedByErrorsLine ? RunEnd::AbortedByFailure : RunEnd::AbortedByPerson;
    }
    // A fatal failure's line is followed at once by the line that ends the run.
    const bool fatal = i + 1 < lines.size() && lines[i + 1].image == kImageAborted &&
                       lines[i + 1].text == kRunAbortedByErrorsLine;
    if (line.image == kImageFailure && !fatal) ++outcome.failureLines;
  }
  if (!abortSeen && model.Control().State() == RunState::Aborted)
    outcome.end = RunEnd::AbortedByPerson;
  return outcome;
}

std::wstring FinalStateText(const RunOutcome& outcome) {
  switch (outcome.end) {
    case RunEnd::AbortedByPerson:
      return kRunAbortedByUserLine;
    case RunEnd::AbortedByFailure:
      return kRunAbortedByErrorsLine;
    case RunEnd::Finished:
      break;
  }
  if (outcome.failureLines == 0) return kRunFinishedLine;
  return std::wstring(kRunFinishedLine) + L", строк с ошибками: " + IntToText(outcome.failureLines);
}

}  // namespace vedaris
