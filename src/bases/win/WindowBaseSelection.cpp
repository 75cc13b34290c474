#include "bases/win/WindowBaseSelection.h"

#include "bases/BaseList.h"
#include "bases/win/TForm6.h"

namespace vedaris {

TForm6* WindowBaseSelection::Window() {
  if (make_) {
    std::function<TForm6*()> make = std::move(make_);
    make_ = nullptr;
    window_ = make();
  }
  return window_;
}

RBase* WindowBaseSelection::RowBase(int row) {
  TForm6* window = Window();
  if (!window || !window->Grid().IsBaseRow(row)) return nullptr;
  return window->Grid().Rows()[row].base;
}

std::vector<RegisteredBase> WindowBaseSelection::Bases() {
  std::vector<RegisteredBase> bases;
  TForm6* window = Window();
  if (!window) return bases;
  const BaseList& list = window->Bases();
  for (int i = 0; i < list.Count(); ++i) bases.push_back({list.Base(i).Path, list.Title(i)});
  return bases;
}

void WindowBaseSelection::SetCaption(const std::wstring& caption) {
  if (TForm6* window = Window()) window->SetCaption(caption);
}

void WindowBaseSelection::SetMultiChoice(bool multiChoice) {
  if (TForm6* window = Window()) window->SetMultiChoice(multiChoice);
}

void WindowBaseSelection::ShowChooseButton() {
  if (TForm6* window = Window()) window->SetChooseButtonVisible(true);
}

void WindowBaseSelection::SetCancelCaption(const std::wstring& caption) {
  if (TForm6* window = Window()) window->SetCancelCaption(caption);
}

void WindowBaseSelection::EnableMarkButtons(bool enabled) {
  if (TForm6* window = Window()) window->SetMarkButtonsEnabled(enabled);
}

void WindowBaseSelection::SetUpdateConfiguration(const UpdateConfigurationBox& box) {
  TForm6* window = Window();
  if (!window) return;
  if (box.visible)
    window->SetUpdateConfigurationBox(true, box.cfgName, box.releaseNo, box.nameLabel,
                                      box.pathLabel);
  else
    window->ClearUpdateConfiguration();
}

int WindowBaseSelection::RowCount() {
  TForm6* window = Window();
  return window ? window->Grid().RowCount() : 0;
}

std::optional<std::wstring> WindowBaseSelection::RowBasePath(int row) {
  if (RBase* base = RowBase(row)) return base->Path;
  return std::nullopt;
}

bool WindowBaseSelection::RowMarked(int row) {
  RBase* base = RowBase(row);
  return base && base->Marked;
}

void WindowBaseSelection::SetRowMarked(int row, bool marked) {
  if (RBase* base = RowBase(row)) base->Marked = marked;
}

int WindowBaseSelection::CurrentRow() {
  TForm6* window = Window();
  return window ? window->Grid().Current() : 0;
}

void WindowBaseSelection::SetCurrentRow(int row) {
  if (TForm6* window = Window()) window->SetCurrentRow(row);
}

bool WindowBaseSelection::ShowModal() {
  TForm6* window = Window();
  return window && window->ShowModal() == ui::kModalOk;
}

std::wstring WindowBaseSelection::BaseTitle(const std::wstring& path) {
  TForm6* window = Window();
  return window ? window->BaseTitle(path) : std::wstring();
}

std::optional<std::wstring> WindowBaseSelection::ChooseOneCProgram() {
  TForm6* window = Window();
  if (!window) return std::nullopt;
  return window->ChooseOneCProgram();
}

}  // namespace vedaris
