#pragma once

// The execution window: runs a job list inside its first activation, on the one user-interface
// thread, and shows the run's log as a tree of step lines, a progress display and short notices
// in the status bar, and one button that offers to abort the run and, once it is over, closes the
// window. Every rule lives in RunModel; the window turns its events into calls on the model and
// draws what the model holds. It is the RunLog that the action steps write to; who owns their
// dialogs is the runner's to say (execution/win/Runner.h makes and shows the window):
//
//   TForm8 form8(owner, images, [&](RunModel& model, TForm8& window) {
//     model.RunActions(jobs, [&](const ActionParams& action) { RunAction(action, window, ...); });
//   });
//   form8.ShowModal();  // the owner, when there is one, is hidden meanwhile

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ActionParams.h"
#include "execution/RunLog.h"
#include "execution/RunModel.h"
#include "execution/win/MessagePump.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Handles.h"
#include "ui/ImageList.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/TreeView.h"

namespace vedaris {

class TForm8 : public ui::Form, public RunLog, private RunModelObserver {
 public:
  // The run the window's first activation starts: it runs the job list through the model's run
  // loop (RunModel::RunActions), the steps writing into the window (or into a log between the
  // window and them) and their dialogs owned by it.
  using Run = std::function<void(RunModel& model, TForm8& window)>;
  // Runs one action of the job list, writing into the log it is given.
  using ActionRunner = std::function<void(const ActionParams& action, RunLog& log)>;

  // `owner` owns the window and is hidden while it is shown; null for a run without the main
  // window, and the window then stands on its own in the middle of the screen. `images` are the
  // main window's pictures (kept alive by the caller).
  TForm8(ui::Form* owner, const ui::ImageList& images, Run run);
  // The job list's every action through `runAction`, writing into the window. The job list refers
  // to actions the caller keeps alive until the window is gone.
  TForm8(ui::Form* owner, const ui::ImageList& images, const JobList& jobs, ActionRunner runAction);
  ~TForm8() override;

  // RunLog, for the steps.
  void AddStepLine(int level, const std::wstring& text, int image = kNoImage) override {
    model_.AddStepLine(level, text, image);
  }
  void ReportFailure(int level, const std::wstring& text, bool fatal) override {
    model_.ReportFailure(level, text, fatal);
  }
  bool PausePoint() override { return model_.PausePoint(); }
  bool Aborted() const override { return model_.Aborted(); }
  bool FailedFatally() const override { return model_.FailedFatally(); }
  void ProcessMessages() override { model_.ProcessMessages(); }
  void SetStatusText(const std::wstring& text) override { model_.SetStatusText(text); }
  void SetProgress(int position, int maximum) override { model_.SetProgress(position, maximum); }
  void StepProgress() override { model_.StepProgress(); }
  void EraseProgress() override { model_.EraseProgress(); }
  void RedrawStatus() override { model_.RedrawStatus(); }
  void ResetWaitElapsed() override { model_.ResetWaitElapsed(); }
  double WaitElapsed() const override { return model_.WaitElapsed(); }

  const RunModel& Model() const { return model_; }

  // The run's log file: "Журнал" beside the button opens it in Notepad (before, it is disabled).
  void SetLogFile(const std::wstring& path);
  // A run without a person: the window closes itself once the run is over.
  void CloseAfterRun() { closeAfterRun_ = true; }

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateComponents();

  void FormCreate();
  void FormShow();
  void FormActivate();
  bool FormCloseQuery();
  void FormClose();
  void Button1Click();
  void LogButtonClick();
  void Timer1Timer();
  bool ListCollapsing();
  void ListEnter();
  ui::TreeView::ItemLook ListItemLook(int depth) const;
  void ListAdvancedCustomDrawItem(const ui::TreeView::ItemPaint& paint);
  void PaintProgress();

  // RunModelObserver.
  void LineAdded(std::size_t index) override;
  void StatusTextChanged() override;
  void ProgressChanged() override;
  void StatusRedrawn() override;
  void ButtonCaptionChanged() override;

  // The steps' message loop. A request to end the program (WM_QUIT, or a nested loop that took
  // it) ends the run as a confirmed close does: the waits return at their next pause point
  // instead of waking again and again on the quit, and the window closes once the run is over.
  class RunPump : public WinMessagePump {
   public:
    explicit RunPump(TForm8& form) : form_(form) {}
    void ProcessPending() override;
    void WaitForMessage() override;

   private:
    TForm8& form_;
  };
  bool QuitRequested() const { return quitTaken_ || ui::Application::Terminated(); }
  void AbortForQuit();

  ui::Form* const owner_;
  const ui::ImageList& images_;
  const Run run_;
  RunPump pump_;
  RunModel model_;

  // The tree items of the model's lines, by line index, and back.
  std::vector<ui::TreeView::Item> items_;
  std::unordered_map<ui::TreeView::Item, std::size_t> lineOfItem_;
  // Lines shown as not done yet: the only ones whose done flag can still change.
  std::vector<std::size_t> openLines_;
  FontHandle lineFonts_[3];  // action, step, sub-step
  std::wstring shownCaption_;
  bool questionOpen_ = false;
  bool ownerHidden_ = false;
  // A WM_QUIT the steps' loop took from the queue: posted again once the run is over.
  bool quitTaken_ = false;
  int quitCode_ = 0;
  bool quitAborted_ = false;
  bool closeAfterRun_ = false;
  std::wstring logFile_;

  ui::TreeView List;
  ui::Button Button1;
  ui::Button LogButton;
  ui::StatusBar StatusBar1;
  ui::Timer Timer1;
};

}  // namespace vedaris
