#pragma once

// How a run ended, and the exit code that tells it to whoever started the program: the task
// scheduler shows it as "Last Run Result", a batch file reads it as %ERRORLEVEL% after
// "start /wait".

#include <string>

namespace vedaris {

class RunModel;

inline constexpr int kExitDone = 0;              // every asked action ran, no failure line
inline constexpr int kExitDoneWithFailures = 1;  // the run finished with non-fatal failure lines
inline constexpr int kExitFatalFailure = 2;  // "Выполнение прервано из-за ошибок!"
inline constexpr int kExitAbortedByPerson = 3;  // a person aborted it in the execution window
// Nothing ran: a bad command line, a settings file missing, unreadable or without "ДЕЙСТВИЯ", an
// action name the file does not hold.
inline constexpr int kExitNothingRun = 4;
// Nothing ran: another command-line run of the program is in progress in this Windows session.
inline constexpr int kExitAnotherRun = 5;

enum class RunEnd {
  Finished,          // the job list ran to its end
  AbortedByFailure,  // a step failed fatally (or an error stopped an action)
  AbortedByPerson,   // Отмена and Yes, or the window's close confirmed
};

struct RunOutcome {
  RunEnd end = RunEnd::Finished;
  int failureLines = 0;        // failure lines that did not end the run
  bool logUnwritable = false;  // the run's log file could not be (wholly) written
  bool operator==(const RunOutcome&) const = default;
};

// 3 for a person's abort and 2 for a fatal failure, whatever else happened; a finished run is 1
// with a failure line or a log that could not be written, else 0.
int ExitCodeOf(const RunOutcome& outcome);

// The outcome of the run the model holds, once RunActions has returned. Whichever abort came
// first decides between a fatal failure and a person (a person may still press Отмена while the
// run stops on a failure). A close the person confirmed writes no line and counts as theirs.
// logUnwritable stays clear: the model does not know of the file.
RunOutcome OutcomeOf(const RunModel& model);

// The final state in the words of the execution log, for the end of the log file.
std::wstring FinalStateText(const RunOutcome& outcome);
inline constexpr const wchar_t* kNothingRunState = L"Ничего не выполнено";

}  // namespace vedaris
