#pragma once

#include "templates/ExpanderServices.h"

namespace vedaris {

class TForm6;

// The expander's dialogs over the folder and file choice dialogs of the form library, owned by
// the form that is active when the template is expanded (the execution window during a run).
class WinFileDialogs : public FileDialogs {
 public:
  std::optional<std::wstring> ChooseFolder(const std::wstring& title,
                                           const std::wstring& startFolder) override;
  std::optional<std::wstring> ChooseFile(const std::wstring& title, const std::wstring& filter,
                                         const std::wstring& initialFile) override;
};

// The base templates' view of the selection window Form6 and of the program's base list; both
// answer as empty while Form6 does not exist.
class Form6Selection : public BaseSelectionWindow, public RegisteredBases {
 public:
  void SetCaption(const std::wstring& caption) override;
  void SetMultiChoice(bool multiChoice) override;
  void ShowChooseButton() override;
  void SetCancelCaption(const std::wstring& caption) override;
  void EnableMarkButtons(bool enabled) override;
  void SetUpdateConfiguration(const UpdateConfigurationBox& box) override;
  int RowCount() override;
  std::optional<std::wstring> RowBasePath(int row) override;
  bool RowMarked(int row) override;
  void SetRowMarked(int row, bool marked) override;
  int CurrentRow() override;
  void SetCurrentRow(int row) override;
  bool ShowModal() override;

  std::vector<RegisteredBase> Bases() override;
};

// Installs the program's services for the process-wide expander: the Windows clock and system
// values, the 1C:Enterprise path from the system registry, the dialogs, Form6 and the base list.
// Call once at start; the objects live until the program ends.
void InstallProgramExpanderServices();

}  // namespace vedaris
