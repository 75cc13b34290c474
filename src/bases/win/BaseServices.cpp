#include "bases/win/BaseServices.h"

#include "bases/BaseList.h"
#include "bases/CfgReader.h"
#include "bases/win/TForm6.h"
#include "platform/win/FileStream.h"

namespace vedaris {

namespace {

RBase* BaseOfRow(int row) {
  if (!Form6 || !Form6->Grid().IsBaseRow(row)) return nullptr;
  return Form6->Grid().Rows()[row].base;
}

}  // namespace

void Form6SelectionWindow::SetCaption(const std::wstring& caption) {
  if (Form6) Form6->SetCaption(caption);
}

void Form6SelectionWindow::SetMultiChoice(bool multiChoice) {
  if (Form6) Form6->SetMultiChoice(multiChoice);
}

void Form6SelectionWindow::ShowChooseButton() {
  if (Form6) Form6->SetChooseButtonVisible(true);
}

void Form6SelectionWindow::SetCancelCaption(const std::wstring& caption) {
  if (Form6) Form6->SetCancelCaption(caption);
}

void Form6SelectionWindow::EnableMarkButtons(bool enabled) {
  if (Form6) Form6->SetMarkButtonsEnabled(enabled);
}

void Form6SelectionWindow::SetUpdateConfiguration(const UpdateConfigurationBox& box) {
  if (Form6)
    Form6->SetUpdateConfigurationBox(box.visible, box.cfgName, box.releaseNo, box.nameLabel,
                                     box.pathLabel);
}

int Form6SelectionWindow::RowCount() {
  return Form6 ? Form6->Grid().RowCount() : 0;
}

std::optional<std::wstring> Form6SelectionWindow::RowBasePath(int row) {
  if (RBase* base = BaseOfRow(row)) return base->Path;
  return std::nullopt;
}

bool Form6SelectionWindow::RowMarked(int row) {
  RBase* base = BaseOfRow(row);
  return base && base->Marked;
}

void Form6SelectionWindow::SetRowMarked(int row, bool marked) {
  if (RBase* base = BaseOfRow(row)) {
    base->Marked = marked;
    Form6->ListGrid().Repaint();
  }
}

int Form6SelectionWindow::CurrentRow() {
  return Form6 ? Form6->Grid().Current() : 0;
}

void Form6SelectionWindow::SetCurrentRow(int row) {
  if (Form6) Form6->SetCurrentRow(row);
}

bool Form6SelectionWindow::ShowModal() {
  return Form6 && Form6->ShowModal() == ui::kModalOk;
}

std::vector<RegisteredBase> ProgramRegisteredBases::Bases() {
  std::vector<RegisteredBase> bases;
  if (!HasProgramBaseList()) return bases;
  BaseList& list = ProgramBaseList();
  for (int i = 0; i < list.Count(); ++i) bases.push_back({list.Base(i).Path, list.Title(i)});
  return bases;
}

CfgInfo SharedFileConfigurationReader::ReadCfgInfo(const std::wstring& file) {
  return vedaris::ReadCfgInfo(file, OpenSharedFile);
}

}  // namespace vedaris
