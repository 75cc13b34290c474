#pragma once

#include <string>

namespace vedaris {

// Image indexes of the main window's ImageList1 that the execution log uses.
namespace run_images {
inline constexpr int kNone = -1;          // no image; for levels 1 and 2 the default one
inline constexpr int kOneC = 16;          // search for 1C:Enterprise, start of 1C:Enterprise
inline constexpr int kConfigurator = 17;  // start of the Configurator
inline constexpr int kMonitor = 18;       // start of the user monitor
inline constexpr int kStep = 24;          // default of a level-1 line
inline constexpr int kSubStep = 25;       // default of a level-2 line
inline constexpr int kDone = 26;  // "Выполнение завершено"; status icon of a done line
inline constexpr int kNotDone = 27;  // status icon of a line not yet done
inline constexpr int kFailure = 28;  // a failure line
inline constexpr int kAborted = 29;  // the two lines that end an aborted run
}  // namespace run_images

// Everything an action step may do to the run it belongs to: write lines into the execution log,
// report failures, honour pause and abort, keep the windows alive and show its progress. The steps
// see only this interface, never the execution window.
class RunLog {
 public:
  virtual ~RunLog() = default;

  // Adds a line at level 0 (action), 1 (step) or 2 (sub-step); other levels add nothing.
  // `image` -1 gives a level's default image. Never put a password into `text`.
  virtual void AddStepLine(int level, const std::wstring& text, int image = run_images::kNone) = 0;
  // Adds a failure line; a fatal failure also ends the run (the state becomes aborted).
  virtual void ReportFailure(int level, const std::wstring& text, bool fatal) = 0;

  // The pause point: while the run is paused, serves window messages (sleeping on the queue in
  // between); then true when the run has been aborted, so the loop that asked must stop.
  virtual bool PausePoint() = 0;
  // True once the run is aborted (by the user or by a fatal failure).
  virtual bool Aborted() const = 0;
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
