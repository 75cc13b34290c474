#pragma once

#include <functional>

#include "bases/BaseSelection.h"

namespace vedaris {

class TForm6;
struct RBase;

// The program's selection service over the selection window TForm6. The window is made by `make`
// at the first call that needs it (a template, a run, the main window's list of configurations)
// and not before: a run without the main window gets the registered bases and the dialogs all the
// same. `make` runs once; when it gives no window, the service answers as without bases and every
// dialog as cancelled. The window is not owned: whoever `make` stores it in keeps it, and the
// service is not used after it has gone.
//
//   std::unique_ptr<TForm6> form6;
//   WindowBaseSelection selection([&] { form6 = std::make_unique<TForm6>(owner, registry);
//                                       return form6.get(); });
class WindowBaseSelection : public BaseSelection {
 public:
  explicit WindowBaseSelection(std::function<TForm6*()> make) : make_(std::move(make)) {}

  // The selection window, made now when it was not; null when it could not be made.
  TForm6* Window();

  // RegisteredBases: the window's list, read from the registry at its first use.
  std::vector<RegisteredBase> Bases() override;

  // BaseSelectionWindow.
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

  std::wstring BaseTitle(const std::wstring& path) override;
  std::optional<std::wstring> ChooseOneCProgram() override;

 private:
  RBase* RowBase(int row);

  std::function<TForm6*()> make_;
  TForm6* window_ = nullptr;
};

}  // namespace vedaris
