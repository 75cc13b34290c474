#include "execution/RunModel.h"

#include <algorithm>

#include "core/Text.h"

namespace vedaris {

void RunControl::SetState(RunState state) {
  if (Terminal()) return;
  state_ = state;
}

void RunControl::Reset() {
  state_ = RunState::Idle;
  jobNumber_ = 1;
  jobCount_ = 1;
  ticks_ = 0;
}

RunControl& TheRunControl() {
  static RunControl control;
  return control;
}

StepLineStyle StyleOfLine(int depth) {
  StepLineStyle style;
  if (depth <= 0) {
    style.bold = true;
  } else if (depth == 1) {
    style.points = 8;
  } else {
    style.points = 7;
    style.red = style.green = style.blue = 128;
  }
  return style;
}

int StatusIconOf(const StepLine& line) {
  if (line.image == kImageDone || line.image == kImageFailure || line.image == kImageAborted) {
    return kNoImage;
  }
  return line.done ? kImageDone : kImageNotDone;
}

void RunModel::Reset() {
  control_.Reset();
  lines_.clear();
  std::fill(std::begin(current_), std::end(current_), StepLine::kNoParent);
  statusText_.clear();
  progressVisible_ = false;
  progressPosition_ = progressMaximum_ = 0;
  buttonCaption_ = kCancelButtonCaption;
  runInProgress_ = closeWhenRunEnds_ = failedFatally_ = false;
}

std::size_t RunModel::AppendLine(std::size_t parent, int level, const std::wstring& text,
                                 int image) {
  StepLine line;
  line.text = text;
  line.level = level;
  line.image = image;
  line.parent = parent;
  line.depth = parent == StepLine::kNoParent ? 0 : lines_[parent].depth + 1;
  lines_.push_back(std::move(line));
  const std::size_t index = lines_.size() - 1;
  if (parent != StepLine::kNoParent) lines_[parent].children.push_back(index);
  return index;
}

void RunModel::MarkDone(std::size_t line) {
  // Depth first over the line and everything below it; the tree is shallow (three levels).
  lines_[line].done = true;
  for (std::size_t child : lines_[line].children) MarkDone(child);
}

void RunModel::AddStepLine(int level, const std::wstring& text, int image) {
  std::size_t added = StepLine::kNoParent;
  switch (level) {
    case 0:
      if (current_[0] != StepLine::kNoParent) MarkDone(current_[0]);
      added = AppendLine(StepLine::kNoParent, 0, text, image);
      current_[0] = added;
      current_[1] = current_[2] = StepLine::kNoParent;
      break;
    case 1:
      if (current_[1] != StepLine::kNoParent) MarkDone(current_[1]);
      added = AppendLine(current_[0], 1, text, image <= kNoImage ? kImageStep : image);
      if (current_[0] != StepLine::kNoParent) lines_[current_[0]].expanded = true;
      current_[1] = added;
      current_[2] = StepLine::kNoParent;
      break;
    case 2:
      if (current_[2] != StepLine::kNoParent) MarkDone(current_[2]);
      added = AppendLine(current_[1], 2, text, image <= kNoImage ? kImageSubStep : image);
      if (current_[1] != StepLine::kNoParent) lines_[current_[1]].expanded = true;
      current_[2] = added;
      break;
    default:
      return;
  }
  if (observer_) observer_->LineAdded(added);
}

void RunModel::ReportFailure(int level, const std::wstring& text, bool fatal) {
  AddStepLine(level, text, kImageFailure);
  if (!fatal) return;
  if (!control_.Terminal()) failedFatally_ = true;
  AddStepLine(0, kRunAbortedByErrorsLine, kImageAborted);
  buttonCaption_ = kCloseButtonCaption;
  if (observer_) observer_->ButtonCaptionChanged();
  control_.SetState(RunState::Aborted);
}

void RunModel::WaitWhilePaused() {
  while (control_.State() == RunState::Paused) {
    pump_.ProcessPending();
    if (control_.State() == RunState::Paused) pump_.WaitForMessage();
  }
}

bool RunModel::PausePoint() {
  WaitWhilePaused();
  return Aborted();
}

std::vector<std::size_t> RunModel::TopLines() const {
  std::vector<std::size_t> top;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].parent == StepLine::kNoParent) top.push_back(i);
  }
  return top;
}

std::size_t RunModel::CurrentLine(int level) const {
  return level >= 0 && level <= 2 ? current_[level] : StepLine::kNoParent;
}

void RunModel::SetStatusText(const std::wstring& text) {
  if (text == statusText_) return;
  statusText_ = text;
  if (observer_) observer_->StatusTextChanged();
}

void RunModel::SetPosition(int position) {
  progressPosition_ = std::clamp(position, 0, progressMaximum_);
}

void RunModel::SetProgress(int position, int maximum) {
  const int oldPosition = progressPosition_, oldMaximum = progressMaximum_;
  progressMaximum_ = std::max(0, maximum);
  SetPosition(position);
  // Painted only when it changes: a wait sets it on every pass.
  if (progressVisible_ && oldPosition == progressPosition_ && oldMaximum == progressMaximum_)
    return;
  progressVisible_ = true;
  if (observer_) observer_->ProgressChanged();
}

void RunModel::StepProgress() {
  int next = progressPosition_ + 1;
  if (next > progressMaximum_) next = 0;  // a progress bar starts again past its maximum
  if (next == 0) next = 1;
  SetPosition(next);
  progressVisible_ = true;
  if (observer_) observer_->ProgressChanged();
}

void RunModel::EraseProgress() {
  progressVisible_ = false;
  if (observer_) observer_->ProgressChanged();
}

void RunModel::RedrawStatus() {
  // The progress display is painted over the status bar, not part of it: a redraw wipes it.
  progressVisible_ = false;
  if (observer_) observer_->StatusRedrawn();
}

void RunModel::RunActions(const JobList& jobs,
                          const std::function<void(const ActionParams&)>& runAction) {
  if (control_.State() != RunState::Idle) return;
  runInProgress_ = true;
  control_.SetState(RunState::Running);
  control_.SetJobNumber(1);
  control_.SetJobCount(1);
  try {
    do {
      WaitWhilePaused();
      const int number = control_.JobNumber();
      const ActionParams* action = jobs.single;
      bool last = true;
      if (jobs.IsList()) {
        const int count = static_cast<int>(jobs.entries.size());
        control_.SetJobCount(count);
        action = number <= count ? jobs.entries[number - 1].action : nullptr;
        last = number >= count;
      }
      if (action) runAction(*action);
      WaitWhilePaused();
      if (control_.State() == RunState::Running && last) {
        control_.SetState(RunState::Finished);
        AddStepLine(0, kRunFinishedLine, kImageDone);
      }
      control_.SetJobNumber(number + 1);
      pump_.ProcessPending();
    } while (control_.State() == RunState::Running || control_.State() == RunState::Paused);
  } catch (...) {
    // The action stopped where it failed; the run cannot go on from there.
    control_.SetState(RunState::Aborted);
    runInProgress_ = false;
    throw;
  }
  runInProgress_ = false;
}

void RunModel::TimerTick() {
  control_.Tick();
  if (control_.Terminal() && buttonCaption_ != kCloseButtonCaption) {
    buttonCaption_ = kCloseButtonCaption;
    if (observer_) observer_->ButtonCaptionChanged();
  }
}

std::wstring RunModel::Caption() const {
  std::wstring counter;
  if (control_.JobCount() > 1 && control_.JobNumber() < control_.JobCount()) {
    counter = L" " + IntToText(control_.JobNumber()) + L"/" + IntToText(control_.JobCount());
  }
  switch (control_.State()) {
    case RunState::Paused:
      return kRunCaption + counter + L" [ПАУЗА]";
    case RunState::Finished:
      return kRunCaption + counter + L" [ЗАВЕРШЕНО]";
    case RunState::Aborted:
      return kRunCaption + counter + L" [ПРЕРВАНО]";
    default:
      return kRunCaption;
  }
}

std::wstring RunModel::ButtonCaption() const {
  return buttonCaption_;
}

bool RunModel::BeginAbortQuestion() {
  if (control_.Terminal()) return false;
  if (control_.State() == RunState::Running) control_.SetState(RunState::Paused);
  return true;
}

bool RunModel::AnswerAbortQuestion(bool yes, bool closing) {
  if (yes) {
    if (!control_.Terminal()) {
      if (!closing) AddStepLine(0, kRunAbortedByUserLine, kImageAborted);
      control_.SetState(RunState::Aborted);
    }
    if (!closing) return false;
    if (runInProgress_) {
      closeWhenRunEnds_ = true;
      return false;
    }
    return true;
  }
  if (control_.State() == RunState::Paused) control_.SetState(RunState::Running);
  return false;
}

}  // namespace vedaris
