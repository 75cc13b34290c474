#pragma once

#include "templates/ExpanderServices.h"

namespace vedaris {

class BaseSelection;

// The expander's dialogs over the folder and file choice dialogs of the form library, owned by
// the form that is active when the template is expanded (the execution window during a run).
class WinFileDialogs : public FileDialogs {
 public:
  std::optional<std::wstring> ChooseFolder(const std::wstring& title,
                                           const std::wstring& startFolder) override;
  std::optional<std::wstring> ChooseFile(const std::wstring& title, const std::wstring& filter,
                                         const std::wstring& initialFile) override;
};

// Installs the program's services for the process-wide expander: the Windows clock and system
// values, the 1C:Enterprise path from the system registry, the dialogs, and `selection` for the
// registered bases and the selection window of the base templates. Call at start; the objects
// (`selection` too) live until the program ends.
void InstallProgramExpanderServices(BaseSelection& selection);

}  // namespace vedaris
