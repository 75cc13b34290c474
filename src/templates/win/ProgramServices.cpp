#include "templates/win/ProgramServices.h"

#include <windows.h>

#include "bases/BaseSelection.h"
#include "platform/win/Registry.h"
#include "templates/Expander.h"
#include "templates/win/SystemValues.h"
#include "ui/FileDialog.h"
#include "ui/FolderDialog.h"
#include "ui/Form.h"

namespace vedaris {

namespace {

ui::Form* ActiveForm() {
  HWND active = GetActiveWindow();
  ui::Form* form = active ? ui::Form::FromChild(active) : nullptr;
  return form ? form : ui::Application::MainForm();
}

}  // namespace

std::optional<std::wstring> WinFileDialogs::ChooseFolder(const std::wstring& title,
                                                         const std::wstring& startFolder) {
  ui::FolderDialog dialog;
  dialog.title = title;
  dialog.folder = startFolder;
  if (!dialog.Execute(ActiveForm())) return std::nullopt;
  return dialog.folder;
}

std::optional<std::wstring> WinFileDialogs::ChooseFile(const std::wstring& title,
                                                       const std::wstring& filter,
                                                       const std::wstring& initialFile) {
  ui::FileDialog dialog;
  dialog.title = title;
  dialog.filter = filter;
  dialog.fileName = initialFile;
  if (!dialog.Execute(ActiveForm(), ui::FileDialogKind::Open)) return std::nullopt;
  return dialog.fileName;
}

void InstallProgramExpanderServices(BaseSelection& selection) {
  static WinClock clock;
  static WinSystemValues system(SystemRegistry());
  static WinFileDialogs dialogs;
  static WinConfigurationReader configurations;
  ExpanderServices services;
  services.clock = &clock;
  services.system = &system;
  services.dialogs = &dialogs;
  services.bases = &selection;
  services.baseWindow = &selection;
  services.configurations = &configurations;
  InstallExpanderServices(services);
}

}  // namespace vedaris
