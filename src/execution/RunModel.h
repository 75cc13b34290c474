#pragma once

// The run control of the execution window (unit RunJobs) without the window: the process-wide
// run state and counters, the execution log as a tree of step lines, the status bar's text and
// progress, the caption and button rules and the run loop over a job list. The window TForm8
// turns its events into calls on this model and draws what the model holds.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/ActionParams.h"
#include "execution/RunLog.h"

namespace vedaris {

enum class RunState : unsigned char {
  Idle = 0,      // window created, run not started
  Paused = 1,    // the abort question is on screen
  Running = 2,   // actions are being run
  Finished = 3,  // all actions ran to their end
  Aborted = 4,   // the user aborted, or a step failed fatally
};

// The run state and counters, one set for the whole process (a new execution window resets it).
class RunControl {
 public:
  RunState State() const { return state_; }
  // Once the run is finished or aborted nothing sets it back; only Reset starts anew.
  void SetState(RunState state);
  bool Terminal() const { return state_ == RunState::Finished || state_ == RunState::Aborted; }

  // A new execution window: Idle, counters at 1, elapsed time 0.
  void Reset();

  int JobNumber() const { return jobNumber_; }  // 1-based number of the action being run
  int JobCount() const { return jobCount_; }
  void SetJobNumber(int number) { jobNumber_ = number; }
  void SetJobCount(int count) { jobCount_ = count; }

  // One tick of the window's 100 ms timer. Counted in tenths, so that 600 ticks are exactly 60 s.
  void Tick() { ++ticks_; }
  double WaitElapsed() const { return ticks_ / 10.0; }
  void ResetWaitElapsed() { ticks_ = 0; }

 private:
  RunState state_ = RunState::Idle;
  int jobNumber_ = 1;
  int jobCount_ = 1;
  long long ticks_ = 0;
};

// The process-wide run control that every step and wait reads.
RunControl& TheRunControl();

// The window's message loop as the model needs it.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Dispatches the messages waiting now.
  virtual void ProcessPending() = 0;
  // Sleeps until a message arrives (or a short while has passed); dispatches nothing.
  virtual void WaitForMessage() = 0;
};

// One line of the execution log.
struct StepLine {
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  std::wstring text;
  int level = 0;  // the level it was added at: 0 action, 1 step, 2 sub-step
  int depth = 0;  // its depth in the tree (a step added without an action line is at depth 0)
  int image = kNoImage;
  bool done = false;
  bool expanded = false;
  std::size_t parent = kNoParent;
  std::vector<std::size_t> children;
};

// How a line is drawn: the font by depth, and the status icon at the right.
struct StepLineStyle {
  const wchar_t* font = L"Verdana";
  int points = 9;
  bool bold = false;
  unsigned char red = 0, green = 0, blue = 0;
};
StepLineStyle StyleOfLine(int depth);
// The status icon drawn at the right of a line: none (-1) for the done, failure and abort lines,
// otherwise done (26) or not yet done (27).
int StatusIconOf(const StepLine& line);

// What the window does when the model changes. Every call comes after the change.
class RunModelObserver {
 public:
  virtual ~RunModelObserver() = default;
  // A line was added (index into Lines()); done flags and expansion may have changed with it.
  // The window redraws the tree under one suspension and scrolls the newest line into view.
  virtual void LineAdded(std::size_t /*index*/) {}
  virtual void StatusTextChanged() {}
  // Paint the progress display (ProgressVisible()) or erase it.
  virtual void ProgressChanged() {}
  virtual void StatusRedrawn() {}
  virtual void ButtonCaptionChanged() {}
};

// A job list: one action, or named actions run in list order. Refers to the actions without
// owning them.
struct JobList {
  struct Entry {
    std::wstring name;
    const ActionParams* action = nullptr;
  };
  const ActionParams* single = nullptr;
  std::vector<Entry> entries;

  static JobList One(const ActionParams& action) {
    JobList jobs;
    jobs.single = &action;
    return jobs;
  }
  bool IsList() const { return single == nullptr; }
};

inline constexpr const wchar_t* kRunCaption = L"Выполнение действий...";
inline constexpr const wchar_t* kRunFinishedLine = L"Выполнение завершено";
inline constexpr const wchar_t* kRunAbortedByUserLine = L"Выполнение прервано пользователем";
inline constexpr const wchar_t* kRunAbortedByErrorsLine = L"Выполнение прервано из-за ошибок!";
inline constexpr const wchar_t* kAbortQuestionCaption = L"Выполнение";
inline constexpr const wchar_t* kAbortQuestionText =
    L"Вы уверены что хотите прервать выполнение действий?";
inline constexpr const wchar_t* kCancelButtonCaption = L"Отмена";
inline constexpr const wchar_t* kCloseButtonCaption = L"Закрыть";

class RunModel : public RunLog {
 public:
  // Neither is owned; both outlive the model.
  RunModel(RunControl& control, MessagePump& pump) : control_(control), pump_(pump) {}

  void SetObserver(RunModelObserver* observer) { observer_ = observer; }
  RunControl& Control() { return control_; }
  const RunControl& Control() const { return control_; }

  // FormCreate: Idle, empty log, no current lines.
  void Reset();

  // RunLog.
  void AddStepLine(int level, const std::wstring& text, int image = kNoImage) override;
  void ReportFailure(int level, const std::wstring& text, bool fatal) override;
  bool PausePoint() override;
  bool Aborted() const override { return control_.State() == RunState::Aborted; }
  bool FailedFatally() const override { return failedFatally_; }
  void ProcessMessages() override { pump_.ProcessPending(); }
  void SetStatusText(const std::wstring& text) override;
  void SetProgress(int position, int maximum) override;
  void StepProgress() override;
  void EraseProgress() override;
  void RedrawStatus() override;
  void ResetWaitElapsed() override { control_.ResetWaitElapsed(); }
  double WaitElapsed() const override { return control_.WaitElapsed(); }

  // The log.
  const std::vector<StepLine>& Lines() const { return lines_; }
  std::vector<std::size_t> TopLines() const;
  // The last line added at a level (0, 1, 2), or kNoParent when there is none.
  std::size_t CurrentLine(int level) const;

  // The status bar.
  const std::wstring& StatusText() const { return statusText_; }
  bool ProgressVisible() const { return progressVisible_; }
  int ProgressPosition() const { return progressPosition_; }
  int ProgressMaximum() const { return progressMaximum_; }

  // Runs the job list (FormActivate, only from Idle): every action through `runAction`, in order,
  // until the list ends, the user aborts or a step fails fatally. An exception out of an action
  // aborts the run and goes on to the caller.
  void RunActions(const JobList& jobs, const std::function<void(const ActionParams&)>& runAction);
  bool RunInProgress() const { return runInProgress_; }

  // Timer1Timer: counts the elapsed time; the caption and the button follow the state.
  void TimerTick();
  std::wstring Caption() const;
  std::wstring ButtonCaption() const;

  // The abort question of Button1Click and FormCloseQuery. BeginAbortQuestion gives false when
  // the run is over (Button1 closes the window, a close is allowed); otherwise the run pauses and
  // the window asks kAbortQuestionText. AnswerAbortQuestion takes the answer; it gives true when
  // the window may close now (a close whose Yes came after the run had already stopped).
  bool BeginAbortQuestion();
  bool AnswerAbortQuestion(bool yes, bool closing);
  // A close the user confirmed while the run was in progress: close once RunActions returns.
  bool CloseWhenRunEnds() const { return closeWhenRunEnds_; }

  // ListCollapsing: lines may be collapsed only when no run is in progress. ListEnter gives the
  // focus back to Button1 while the run is in progress.
  bool MayCollapse() const { return control_.State() != RunState::Running; }
  bool KeepFocusOnButton() const { return control_.State() == RunState::Running; }

 private:
  std::size_t AppendLine(std::size_t parent, int level, const std::wstring& text, int image);
  void MarkDone(std::size_t line);
  void WaitWhilePaused();
  void SetPosition(int position);

  RunControl& control_;
  MessagePump& pump_;
  RunModelObserver* observer_ = nullptr;

  std::vector<StepLine> lines_;
  std::size_t current_[3] = {StepLine::kNoParent, StepLine::kNoParent, StepLine::kNoParent};

  std::wstring statusText_;
  bool progressVisible_ = false;
  int progressPosition_ = 0;
  int progressMaximum_ = 0;
  std::wstring buttonCaption_ = kCancelButtonCaption;

  bool runInProgress_ = false;
  bool closeWhenRunEnds_ = false;
  bool failedFatally_ = false;
};

}  // namespace vedaris
