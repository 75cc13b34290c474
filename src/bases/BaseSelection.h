#pragma once

// The selection service: what the template expander, the run and the report update need of the
// information base selection window and of the program's list of registered bases. They are
// given it; none of them reaches the window itself. The program's service is WindowBaseSelection
// (bases/win/WindowBaseSelection.h), over the selection window TForm6, which it makes at its first
// use: a run without the main window gets the bases and the window all the same.

#include <optional>
#include <string>
#include <vector>

namespace vedaris {

// One registered information base as the templates and the run need it.
struct RegisteredBase {
  std::wstring path;   // the base's directory, exactly as registered
  std::wstring title;  // the name under which 1C:Enterprise lists the base
};

class RegisteredBases {
 public:
  virtual ~RegisteredBases() = default;
  // The registered bases in list order (the order of the program's base list).
  virtual std::vector<RegisteredBase> Bases() = 0;
};

// The update configuration box of the selection window (" [ Конфигурация обновления ] ").
struct UpdateConfigurationBox {
  bool visible = false;
  std::wstring cfgName;    // UpdateCfgName
  int releaseNo = 0;       // UpdateReleaseNo
  std::wstring nameLabel;  // lName: the name, " (", the release and ")"
  std::wstring pathLabel;  // lPath: the configuration file
  bool operator==(const UpdateConfigurationBox&) const = default;
};

// The information base selection window as the base templates drive it. Rows are the grid's rows:
// row 0 is the title row; a row below it either holds a base or is a heading or the empty row.
// The window keeps whatever is set until it is set again, and every showing refreshes its list and
// grid while keeping the current base, so rows are read again after ShowModal.
class BaseSelectionWindow {
 public:
  virtual ~BaseSelectionWindow() = default;
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual void SetMultiChoice(bool multiChoice) = 0;
  virtual void ShowChooseButton() = 0;  // Button1 "Выбрать" visible
  virtual void SetCancelCaption(const std::wstring& caption) = 0;  // Button2
  virtual void EnableMarkButtons(bool enabled) = 0;  // ToolButton5, ToolButton6, ToolButton7
  virtual void SetUpdateConfiguration(const UpdateConfigurationBox& box) = 0;

  virtual int RowCount() = 0;  // title row included
  // The path of the base that the row holds, or nullopt for the title, a heading or the empty row.
  virtual std::optional<std::wstring> RowBasePath(int row) = 0;
  virtual bool RowMarked(int row) = 0;
  virtual void SetRowMarked(int row, bool marked) = 0;
  virtual int CurrentRow() = 0;
  virtual void SetCurrentRow(int row) = 0;

  // Shows the window modally; true when it closed with OK.
  virtual bool ShowModal() = 0;
};

// The whole service: the registered bases and the window for the base templates, the title of a
// base for the step lines, and the window's file dialog for the 1C:Enterprise program.
class BaseSelection : public RegisteredBases, public BaseSelectionWindow {
 public:
  // The title of the first base registered under `path` (letter case ignored), or "".
  virtual std::wstring BaseTitle(const std::wstring& path) = 0;
  // The file dialog "Путь до 1С:Предприятия" (1cv7.exe, 1cv7l.exe, 1cv7s.exe; the file must
  // exist), which keeps its folder and file between uses. It comes up over the window in front
  // (the execution window during a run). The chosen file, or nullopt when cancelled.
  virtual std::optional<std::wstring> ChooseOneCProgram() = 0;
};

}  // namespace vedaris
