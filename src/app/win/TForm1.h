#pragma once

// The main window: the action list with its commands, the settings file commands, the list of
// installed bases and the configuration information. One instance, Form1, lives from program
// start to exit; closing it ends the program.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ActionListModel.h"
#include "app/Settings.h"
#include "app/win/MainCommands.h"
#include "ui/Button.h"
#include "ui/CheckList.h"
#include "ui/Command.h"
#include "ui/FileDialog.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/ToolBar.h"

namespace vedaris {

class Runner;
class TForm6;
class WizardModel;

inline constexpr const wchar_t* kContactAddress = L"support@vedaris.ru";

class TForm1 : public ui::Form {
 public:
  TForm1();
  ~TForm1() override;

  // The settings start: the program folder, new settings, then `settingsFile` (default.ini
  // beside the program when empty) when it exists. Its errors (a file that cannot be read) are
  // thrown to the caller, after the window has taken new settings.
  void FormCreate(const std::wstring& settingsFile = {});

  // The selection window, made by the program's entry through `make` half a second after this
  // window is shown, or at this window's first command if that comes sooner: the start does not
  // wait for it. `make` runs once and returns the window, or null when it could not be made.
  void SetForm6Maker(std::function<TForm6*()> make);
  void SetForm6(TForm6* form6) { form6_ = form6; }
  // The runner of the three run commands; without one they open nothing.
  void SetRunner(Runner* runner) { runner_ = runner; }
  // The command line's /log for the runs of this window ("" for the folder "logs" beside the
  // settings file, or beside the program while the settings are new).
  void SetLogSwitch(std::wstring logSwitch) { logSwitch_ = std::move(logSwitch); }

  // Shared with the execution window, which draws its step lines with these pictures.
  const ui::ImageList& Images() const { return ImageList1; }

  // Used by the wizard's caller and by tests.
  void MarkChanged();
  const ActionListModel& Model() const { return model_; }
  const Settings& SettingsState() const { return settings_; }

 private:
  void CreateCommands();
  void CreateComponents();
  void CreateMenu();
  void MakeForm6();

  void LoadSettings(const std::wstring& path);
  void ShowTitle();
  void FillList();
  void ApplySelectionStates();
  bool AskToSave(const wchar_t* caption);
  void SaveTo(const std::wstring& path);
  bool ChooseSettingsFile(const wchar_t* title, ui::FileDialogKind kind);
  void ShowChecks();
  // The list follows the model's move of the selected action away from row `from`.
  void ShowMovedAction(int from);
  void RunJobs(const JobList& jobs, std::vector<std::wstring> names);
  bool ShowWizard(WizardModel& wizard);

  bool FormCloseQuery();
  void ActionListClick();
  void ActionListDrawItem(const ui::DrawItemArgs& args);
  void ActionListClickCheck(int index);

  void ActionNewExecute();
  void ActionSaveExecute();
  void ActionSaveAsExecute();
  void ActionLoadExecute();
  void ActionInsertExecute();
  void ActionChangeExecute();
  void ActionDeleteExecute();
  void ActionSelectAllExecute();
  void ActionDeselectAllExecute();
  void SetAllChecks(bool checked);
  void ActionMirrorExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();
  void ActionRunExecute();
  void ActionRunSelectedExecute();
  void ActionRunAllExecute();
  void Run1CExecute();
  void ActionGetInfoExecute();
  void N10Click();
  void LinkLabelClick();

  Settings settings_;
  ActionListModel model_;
  TForm6* form6_ = nullptr;
  std::function<TForm6*()> makeForm6_;
  Runner* runner_ = nullptr;
  std::wstring logSwitch_;
  ui::Timer form6Timer_;

  ui::ImageList ImageList1;
  ui::ImageList PanelImages;

  // ActionList1
  ui::Command ActionNew{kCmdActionNew};
  ui::Command ActionSave{kCmdActionSave};
  ui::Command ActionLoad{kCmdActionLoad};
  ui::Command ActionSaveAs{kCmdActionSaveAs};
  ui::Command ActionInsert{kCmdActionInsert};
  ui::Command ActionChange{kCmdActionChange};
  ui::Command ActionDelete{kCmdActionDelete};
  ui::Command ActionSelectAll{kCmdActionSelectAll};
  ui::Command ActionDeselectAll{kCmdActionDeselectAll};
  ui::Command ActionMirror{kCmdActionMirror};
  ui::Command ActionMoveUp{kCmdActionMoveUp};
  ui::Command ActionMoveDown{kCmdActionMoveDown};
  ui::Command ActionRun{kCmdActionRun};
  ui::Command ActionRunSelected{kCmdActionRunSelected};
  ui::Command ActionRunAll{kCmdActionRunAll};
  ui::Command Run1C{kCmdRun1C};
  ui::Command ActionGetInfo{kCmdActionGetInfo};

  ui::MainMenu MainMenu1;
  ui::ToolBar ToolBar1;
  ui::GroupBox GroupBox1;
  ui::Panel Panel1;
  ui::SpeedButton PanelButtons[8];
  ui::CheckList ActionList;
  ui::Label AuthorLabel;
  ui::LinkLabel MailLabel;
  ui::StatusBar StatusBar1;
  ui::FileDialog OpenDialog1;
};

// The one main window; null before its creation and after its destruction.
extern TForm1* Form1;

}  // namespace vedaris
