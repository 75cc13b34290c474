#pragma once

#include <string>

#include "core/MainImages.h"

namespace vedaris {

// Everything an action step may do to the run it belongs to: write lines into the execution log,
// report failures, honour pause and abort, keep the windows alive and show its progress. The steps
// see only this interface, never the execution window.
class RunLog {
 public:
  virtual ~RunLog() = default;

  // Adds a line at level 0 (action), 1 (step) or 2 (sub-step); other levels add nothing.
  // `image` is a role of the main image list (core/MainImages.h); kNoImage gives a level's default.
  // Never put a password into `text`.
  virtual void AddStepLine(int level, const std::wstring& text, int image = kNoImage) = 0;
  // Adds a failure line; a fatal failure also ends the run (the state becomes aborted).
  virtual void ReportFailure(int level, const std::wstring& text, bool fatal) = 0;

  // The pause point: while the run is paused, serves window messages (sleeping on the queue in
  // between); then true when the run has been aborted, so the loop that asked must stop.
  virtual bool PausePoint() = 0;
  // True once the run is aborted (by the user or by a fatal failure).
  virtual bool Aborted() const = 0;
  // True when a fatal failure aborted the run, not a person (whichever came first decides).
  virtual bool FailedFatally() const = 0;
  // Serves the window messages that are waiting now, without waiting for more.
  virtual void ProcessMessages() = 0;

  // Status bar: panel 1 text ("" clears it) and the progress display painted into panel 0.
  virtual void SetStatusText(const std::wstring& text) = 0;
  // Sets maximum and position (clamped to 0..maximum) and paints the progress display.
  virtual void SetProgress(int position, int maximum) = 0;
  // Advances by one; past the maximum it starts again from 0, and 0 is shown as 1. Paints.
  virtual void StepProgress() = 0;
  virtual void EraseProgress() = 0;
  virtual void RedrawStatus() = 0;

  // Seconds counted by the execution window's timer (0.1 per tick) since the last reset; the
  // window waits with a time-out compare it with their limit.
  virtual void ResetWaitElapsed() = 0;
  virtual double WaitElapsed() const = 0;
};

}  // namespace vedaris
