#pragma once

#include <optional>
#include <string>
#include <vector>

#include "templates/ExpanderServices.h"

namespace vedaris {

// The template expander's view of the selection window, the registered bases and the reader of
// configuration files, over Form6, the program's base list and the shared-read file stream.
// Before Form6 exists (and after it is gone) the window has no rows and its showing is a cancel.
class Form6SelectionWindow : public BaseSelectionWindow {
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
};

class ProgramRegisteredBases : public RegisteredBases {
 public:
  std::vector<RegisteredBase> Bases() override;
};

class SharedFileConfigurationReader : public ConfigurationReader {
 public:
  CfgInfo ReadCfgInfo(const std::wstring& file) override;
};

}  // namespace vedaris
