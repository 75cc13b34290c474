#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bases/BaseGridModel.h"
#include "bases/BaseList.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Command.h"
#include "ui/FileDialog.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/ToolBar.h"

namespace vedaris {

class Registry;

// The information base selection window. One instance, Form6, lives from its first use to exit:
// the selection service (WindowBaseSelection) makes it when a template, a run or the main window
// first needs it; the main window asks for it once it is painted, or at its first command. Its
// creation makes the program's base list (ProgramBaseList) and its destruction clears it. Other
// code reaches it through the service (bases/BaseSelection.h), never through Form6. The bases are
// read into the list at its first use, or else as soon as the windows on screen are painted: the
// program's start does not wait for them. Callers set it up for one of three modes, may choose the
// current base or the marks, show it modally and read the result:
//
//   form.SetMode(SelectMode::SeveralBases, caption);
//   form.ClearUpdateConfiguration();
//   if (form.ShowModal() == ui::kModalOk) for (RBase* base : form.MarkedBases()) ...
//
// Every showing refreshes the list from the registry and rebuilds the grid, keeping the current
// base.
class TForm6 : public ui::Form, private BaseListAsker {
 public:
  // The window's commands (ToolButton1 ... ToolButton13), for WM_COMMAND and ExecuteCommand.
  enum : WORD {
    kCmdReadOne = 601,
    kCmdReadAll,
    kCmdRefresh,
    kCmdUnmarkAll,
    kCmdMarkAll,
    kCmdInvertMarks,
    kCmdAdd,
    kCmdChange,
    kCmdDelete,
    kCmdStart,
  };

  TForm6(ui::Form* owner, Registry& registry);
  ~TForm6() override;

  // The calling contract.
  void SetMode(SelectMode mode, const std::wstring& callerCaption = L"");
  void SetMultiChoice(bool multiChoice);
  void SetChooseButtonVisible(bool visible);        // Button1 "Выбрать"
  void SetCancelCaption(const std::wstring& text);  // Button2
  void SetMarkButtonsEnabled(bool enabled);         // ToolButton5..7
  // The configuration about to be loaded into the bases: shown in GroupBox1, and the rows are
  // coloured by how each base's configuration compares with it.
  void SetUpdateConfiguration(const std::wstring& name, const std::wstring& release,
                              const std::wstring& path);
  // The same with the texts already made (name, release number and the two labels).
  void SetUpdateConfigurationBox(bool visible, const std::wstring& name, int releaseNo,
                                 const std::wstring& nameLabel, const std::wstring& pathLabel);
  void ClearUpdateConfiguration();

  BaseList& Bases() {
    LoadBases();
    return *list_;
  }
  const BaseGridModel& Grid() const {
    LoadBases();
    return grid_;
  }
  BaseGridModel& Grid() {
    LoadBases();
    return grid_;
  }
  // Makes the row of this base current (false when it has none).
  bool SelectBase(const RBase* base);
  void SetCurrentRow(int row);
  RBase* CurrentBase() const { return Grid().CurrentBase(); }
  // The marked bases of the grid's rows, from row 1 down.
  std::vector<RBase*> MarkedBases() const;

  // The title of the first base registered under `path` (letter case ignored), or "".
  std::wstring BaseTitle(const std::wstring& path) const {
    LoadBases();
    return list_->BaseTitle(path);
  }
  // Rebuilds the grid from the list and applies the command rule.
  void FillGrid();

  ui::Grid& ListGrid() {
    LoadBases();
    return List;
  }

  // The file dialog for the 1C:Enterprise executable, which the runs share with this window's
  // start of 1C:Enterprise: it keeps its folder and file between uses. Owned by `owner`, or else
  // by this window, which while hidden gives it to the window in front. The chosen file, or
  // nullopt when cancelled.
  std::optional<std::wstring> ChooseOneCProgram(ui::Form* owner = nullptr);

 private:
  bool AskYesNo(const std::wstring& caption, const std::wstring& text) override;
  void ShowError(const std::wstring& caption, const std::wstring& text) override;

  // The first reading of the registered bases into the list and the grid (once).
  void LoadBases() const;
  void FormShow();
  void ApplyCommandRule();
  void ShowRegistryState();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton3Click();
  void ToolButton5Click(MarkChange change);
  // ToolButton9 registers a base, ToolButton10 changes the current one.
  enum class BaseEdit { Register, Change };
  void ToolButton9Click(BaseEdit edit);
  void ToolButton12Click();
  void ToolButton13Click();
  void ComboBox1Change();
  void ComboBox1DrawItem(const ui::ComboDrawItemArgs& args);
  void Button1Click();
  void ListDrawCell(const ui::DrawCellArgs& args);
  void ListMouseDown(int x, int y);
  void ListClick();
  void ListDblClick();
  GridHit HitTest(int x, int y) const;
  // The image of the progress bar PB (199 x 15, smooth, range 0 .. count - 1), painted into the
  // status bar's first panel at (2, 4); position -1 paints the last one again.
  void PaintProgress(int position, int count);
  void SetCommandsLocked(bool locked);

  BaseList* list_ = nullptr;
  BaseGridModel grid_;
  bool basesLoaded_ = false;
  ui::Timer loadTimer_;   // reads the bases once the start's windows are painted
  bool reading_ = false;  // the reading of all bases is processing messages
  int progressPosition_ = 0;
  int progressCount_ = 0;
  FontHandle boldFont_;

  ui::FileDialog OpenDialog1;

  ui::ImageList ImageList1;
  ui::Command ToolButton1;
  ui::Command ToolButton2;
  ui::Command ToolButton3;
  ui::Command ToolButton5;
  ui::Command ToolButton6;
  ui::Command ToolButton7;
  ui::Command ToolButton9;
  ui::Command ToolButton10;
  ui::Command ToolButton12;
  ui::Command ToolButton13;

  ui::ToolBar ToolBar1;
  ui::ComboBox ComboBox1;
  ui::CheckBox CheckBox1;
  ui::StatusBar StatusBar1;
  ui::Panel Panel1;
  ui::Button Button1;
  ui::Button Button2;
  ui::GroupBox GroupBox1;
  ui::Label Label1;
  ui::Label Label2;
  ui::Label lName;
  ui::Label lPath;
  ui::Grid List;
};

// The one selection window; null before its creation and after its destruction.
extern TForm6* Form6;

}  // namespace vedaris
