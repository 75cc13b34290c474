#pragma once

// What the program's action steps are given besides the action and the log: the selection
// service, the platform seams, the window that owns their dialogs and whether a person is there.
// The runner (execution/win/Runner.h) makes one per run.

#include <string>
#include <string_view>

#include "execution/RunLog.h"
#include "execution/Unattended.h"
#include "templates/Expander.h"

namespace vedaris {

class BaseSelection;
class CopyFileSystem;
class DataProtection;
namespace ui {
class Form;
}

enum class RunMode {
  Attended,    // a person runs it from the main window: templates may open their dialogs
  Unattended,  // nobody is there (a run by command line): no template opens a dialog
};

struct RunContext {
  BaseSelection& selection;    // titles of bases, the 1C:Enterprise program dialog, the window
  DataProtection& protection;  // opens the actions' passwords
  CopyFileSystem& files;       // the copy action and the report update
  // The execution window, which owns the dialogs and questions of the steps; null for a run
  // without one (they then come up over the window in front).
  ui::Form* dialogOwner = nullptr;
  RunMode mode = RunMode::Attended;
  // The run's log, for the lines the context itself adds (unattended only); null for none.
  RunLog* log = nullptr;

  // ExpandTemplates as every step of the run calls it: the dialog templates open their dialogs
  // only in an attended run; unattended, the `interactive` of the step is cleared, so they give
  // nothing: the step reports its own failure for the empty result, and a line before it names
  // the template that needs a person.
  std::wstring ExpandTemplates(std::wstring_view text, bool interactive,
                               std::wstring_view caption) const {
    if (mode == RunMode::Attended) return vedaris::ExpandTemplates(text, interactive, caption);
    std::wstring emptyTemplate;
    std::wstring value = vedaris::ExpandTemplates(text, false, caption, &emptyTemplate);
    if (value.empty() && interactive && log && IsDialogTemplate(emptyTemplate))
      log->ReportFailure(1, NeedsPersonLine(emptyTemplate), false);
    return value;
  }
  bool Unattended() const { return mode == RunMode::Unattended; }
};

}  // namespace vedaris
