#include "templates/win/ProgramServices.h"

#include <windows.h>

#include "bases/BaseList.h"
#include "bases/win/TForm6.h"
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

RBase* RowBase(int row) {
  if (!Form6 || !Form6->Grid().IsBaseRow(row)) return nullptr;
  return Form6->Grid().Rows()[row].base;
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

void Form6Selection::SetCaption(const std::wstring& caption) {
  if (Form6) Form6->SetCaption(caption);
}

void Form6Selection::SetMultiChoice(bool multiChoice) {
  if (Form6) Form6->SetMultiChoice(multiChoice);
}

void Form6Selection::ShowChooseButton() {
  if (Form6) Form6->SetChooseButtonVisible(true);
}

void Form6Selection::SetCancelCaption(const std::wstring& caption) {
  if (Form6) Form6->SetCancelCaption(caption);
}

void Form6Selection::EnableMarkButtons(bool enabled) {
  if (Form6) Form6->SetMarkButtonsEnabled(enabled);
}

void Form6Selection::SetUpdateConfiguration(const UpdateConfigurationBox& box) {
  if (!Form6) return;
  if (box.visible)
    Form6->SetUpdateConfigurationBox(true, box.cfgName, box.releaseNo, box.nameLabel,
                                     box.pathLabel);
  else
    Form6->ClearUpdateConfiguration();
}

int Form6Selection::RowCount() {
  return Form6 ? Form6->Grid().RowCount() : 0;
}

std::optional<std::wstring> Form6Selection::RowBasePath(int row) {
  if (RBase* base = RowBase(row)) return base->Path;
  return std::nullopt;
}

bool Form6Selection::RowMarked(int row) {
  RBase* base = RowBase(row);
  return base && base->Marked;
}

void Form6Selection::SetRowMarked(int row, bool marked) {
  if (RBase* base = RowBase(row)) base->Marked = marked;
}

int Form6Selection::CurrentRow() {
  return Form6 ? Form6->Grid().Current() : 0;
}

void Form6Selection::SetCurrentRow(int row) {
  if (Form6) Form6->SetCurrentRow(row);
}

bool Form6Selection::ShowModal() {
  return Form6 && Form6->ShowModal() == ui::kModalOk;
}

std::vector<RegisteredBase> Form6Selection::Bases() {
  std::vector<RegisteredBase> bases;
  if (!Form6) return bases;
  // The selection window's list, read from the registry at its first use.
  const BaseList& list = Form6->Bases();
  for (int i = 0; i < list.Count(); ++i) bases.push_back({list.Base(i).Path, list.Title(i)});
  return bases;
}

void InstallProgramExpanderServices() {
  static WinClock clock;
  static WinSystemValues system(SystemRegistry());
  static WinFileDialogs dialogs;
  static Form6Selection selection;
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
