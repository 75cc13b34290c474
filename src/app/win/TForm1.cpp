#include "app/win/TForm1.h"

#include <shellapi.h>

#include "bases/BaseConfiguration.h"
#include "bases/BaseGridModel.h"
#include "bases/win/TForm6.h"
#include "editor/ParamsMapping.h"
#include "editor/win/TForm4.h"
#include "execution/win/Runner.h"
#include "platform/win/DataProtection.h"
#include "platform/win/FileStream.h"
#include "platform/win/Files.h"
#include "platform/win/SystemLibrary.h"
#include "ui/Application.h"
#include "ui/Glyphs.h"

// +-----------------------------------------------+  client 369 x 252, MS Sans Serif 11 px,
// | ToolBar1 (30): new save load | run x3 | 1C info |  fixed single border, minimise box only
// +- GroupBox1 "[ Список действий ]" (0,35 369x174)+
// | ActionList (check list, rows 16)     | Panel1 |  Panel1: 66 wide, eight flat buttons
// |                                      | [c][i] |  30 x 22: change, insert / delete /
// |                                      | [d]    |  select all, deselect all / invert /
// |                                      | [s][u] |  up / down
// +-----------------------------------------------+
// | author credit                    contact link |
// | StatusBar1 (19)                               |
// +-----------------------------------------------+

namespace vedaris {

namespace {

constexpr int kClientWidth = 369;
constexpr int kClientHeight = 252;
constexpr int kActionRowHeight = 16;
constexpr int kNameOffsetX = 17;  // the display name, right of the icon
constexpr int kNameOffsetY = 1;

constexpr const wchar_t* kAuthorCredit = L"Разработка: команда «Ведарис»";
constexpr const wchar_t* kMailFailureText = L"Не удалось открыть почтовую программу.";
constexpr const wchar_t* kInfoDialogTitle = L"Выбор конфигурации";
constexpr const wchar_t* kInfoDialogFilter = L"Файлы конфигураций (*.md)|*.md";
constexpr const wchar_t* kInfoCaption = L"Сведения о конфигурации";

// Grows the buffer until the path fits: 260 characters, then 520, 1040 and so on.
std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path is reported with a length equal to the buffer size, so a smaller value
    // means the path is complete. On failure the length is 0 and the result is an empty string.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// How long after the start the selection window is made, unless a command needs it sooner.
constexpr UINT kForm6DelayMs = 500;

}  // namespace

// Points to the window constructed last. The destructor clears it if it still points to that
// window, so a newer one is not lost.
TForm1* Form1 = nullptr;

TForm1::TForm1()
    : settings_(SystemFiles(), SystemDataProtection()),
      ImageList1(ui::MakeMainImages()),
      PanelImages(ui::MakePanelImages()) {
  Create(ui::FormSpec()
             .Caption(settings_.Title())
             .ClientSize(kClientWidth, kClientHeight)
             .Border(ui::BorderStyle::Single)
             .Font(L"MS Sans Serif", 11)
             .Position(ui::FormPosition::ScreenCenter)
             .AppWindow());
  CreateCommands();
  // The menu before the controls: setting it changes the client area, and the controls are then
  // laid out once, in their final place.
  CreateMenu();
  CreateComponents();
  onCloseQuery = [this] { return FormCloseQuery(); };
  Form1 = this;
}

// FormDestroy: the actions go with the model.
TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateCommands() {
  using ui::Ctrl;
  using ui::CtrlShift;
  using ui::Key;
  struct Row {
    ui::Command& command;
    const wchar_t* hint;
    int image;
    ui::Shortcut shortcut;
    bool enabled;
    void (TForm1::*handler)();
  };
  const ui::Shortcut none;
  // clang-format off
  const Row rows[] = {
      {ActionNew,         L"Новые настройки",                   kImageNew,               Ctrl('N'),         true,  &TForm1::ActionNewExecute},
      {ActionSave,        L"Сохранить настройки",               kImageSave,              Ctrl('S'),         true,  &TForm1::ActionSaveExecute},
      {ActionLoad,        L"Загрузить настройки",               kImageLoad,              Ctrl('L'),         true,  &TForm1::ActionLoadExecute},
      {ActionSaveAs,      L"Сохранить как...",                  -1,                      CtrlShift('S'),    true,  &TForm1::ActionSaveAsExecute},
      {ActionInsert,      L"Добавить",                          kImageAdd,               Key(VK_INSERT),    true,  &TForm1::ActionInsertExecute},
      {ActionChange,      L"Изменить",                          kImageChange,            Ctrl(VK_RETURN),   false, &TForm1::ActionChangeExecute},
      {ActionDelete,      L"Удалить",                           kImageDelete,            Key(VK_DELETE),    false, &TForm1::ActionDeleteExecute},
      {ActionSelectAll,   L"Выбрать все",                       kImageSelectAll,         none,              true,  &TForm1::ActionSelectAllExecute},
      {ActionDeselectAll, L"Отменить выделение",                kImageDeselectAll,       none,              true,  &TForm1::ActionDeselectAllExecute},
      {ActionMirror,      L"Инвертировать выделение",           kImageInvert,            none,              true,  &TForm1::ActionMirrorExecute},
      {ActionMoveUp,      L"Сдвинуть вверх",                    kImageMoveUp,            none,              false, &TForm1::ActionMoveUpExecute},
      {ActionMoveDown,    L"Сдвинуть вниз",                     kImageMoveDown,          none,              false, &TForm1::ActionMoveDownExecute},
      {ActionRun,         L"Выполнить",                         kImageRun,               Ctrl(VK_F5),       false, &TForm1::ActionRunExecute},
      {ActionRunSelected, L"Выполнить выбранные",               kImageRunChecked,        Key(VK_F5),        true,  &TForm1::ActionRunSelectedExecute},
      {ActionRunAll,      L"Выполнить все",                     kImageRunAll,            CtrlShift(VK_F5),  true,  &TForm1::ActionRunAllExecute},
      {Run1C,             L"Список установленных конфигураций", kImageOneCUser,          none,              true,  &TForm1::Run1CExecute},
      {ActionGetInfo,     L"Сведения о выбранной конфигурации", kImageConfigurationInfo, none,              true,  &TForm1::ActionGetInfoExecute},
  };
  // clang-format on
  for (const Row& row : rows) {
    row.command.Setup(row.hint, row.hint, row.image, row.shortcut, row.enabled);
    // Every command finds the selection window made.
    auto handler = row.handler;
    row.command.onExecute = [this, handler](ui::Command&) {
      MakeForm6();
      (this->*handler)();
    };
    AddCommand(row.command);
  }
}

void TForm1::CreateComponents() {
  ToolBar1.Create(*this, {0, 0, kClientWidth, 30}, &ImageList1);
  ToolBar1.SetAlign(ui::Align::Top);
  for (ui::Command* command : {&ActionNew, &ActionSave, &ActionLoad}) ToolBar1.AddButton(*command);
  ToolBar1.AddSeparator();
  for (ui::Command* command : {&ActionRun, &ActionRunSelected, &ActionRunAll})
    ToolBar1.AddButton(*command);
  ToolBar1.AddSeparator();
  ToolBar1.AddButton(Run1C);
  ToolBar1.AddButton(ActionGetInfo);

  GroupBox1.Create(*this, {0, 35, kClientWidth, 174}, L"[ Список действий ]");
  Panel1.Create(GroupBox1, {0, 0, 66, 100});
  Panel1.SetAlign(ui::Align::Right);
  struct PanelButton {
    ui::Command& command;
    int image;
    int x;
    int y;
  };
  const PanelButton buttons[8] = {
      {ActionChange, ui::kPanelChange, 3, 3},
      {ActionInsert, ui::kPanelInsert, 34, 3},
      {ActionDelete, ui::kPanelDelete, 3, 28},
      {ActionSelectAll, ui::kPanelSelectAll, 3, 56},
      {ActionDeselectAll, ui::kPanelDeselectAll, 34, 56},
      {ActionMirror, ui::kPanelMirror, 3, 79},
      {ActionMoveUp, ui::kPanelMoveUp, 3, 109},
      {ActionMoveDown, ui::kPanelMoveDown, 3, 132},
  };
  for (int i = 0; i < 8; ++i) {
    PanelButtons[i].Create(Panel1, {buttons[i].x, buttons[i].y, 30, 22});
    PanelButtons[i].SetImage(&PanelImages, buttons[i].image);
    PanelButtons[i].SetCommand(buttons[i].command);
  }
  ActionList.Create(GroupBox1, {0, 0, 100, 100}, kActionRowHeight);
  ActionList.SetAlign(ui::Align::Client);
  ActionList.onClick = [this] { ActionListClick(); };
  ActionList.onEnter = [this] { ActionListClick(); };
  ActionList.onDrawItem = [this](const ui::DrawItemArgs& args) { ActionListDrawItem(args); };
  ActionList.onClickCheck = [this](int index) { ActionListClickCheck(index); };
  GroupBox1.Realign();

  AuthorLabel.Create(*this, {6, 215, 230, 13}, kAuthorCredit);
  MailLabel.Create(*this, {kClientWidth - 6 - 110, 215, 110, 13}, kContactAddress);
  MailLabel.onClick = [this] { LinkLabelClick(); };

  StatusBar1.Create(*this, 19);
  Realign();
}

// The items reuse the command objects with shorter texts than the hints. The number from AddPopup
// says which submenu an item goes to.
void TForm1::CreateMenu() {
  MainMenu1.SetImages(&ImageList1);
  int file = MainMenu1.AddPopup(L"&Файл");
  MainMenu1.AddItem(file, ActionNew, L"Новая...");
  MainMenu1.AddItem(file, ActionLoad, L"Загрузить...");
  MainMenu1.AddSeparator(file);
  MainMenu1.AddItem(file, ActionSave, L"Сохранить");
  MainMenu1.AddItem(file, ActionSaveAs, L"Сохранить как...");
  MainMenu1.AddSeparator(file);
  // The one item without a command object, so it brings its own identifier, shortcut and handler.
  // It also does not go through MakeForm6.
  MainMenu1.AddItem(file, kCmdExit, L"&Выход", ui::Ctrl('X'), [this] { N10Click(); });

  int edit = MainMenu1.AddPopup(L"&Редактирование");
  MainMenu1.AddItem(edit, ActionInsert, L"Добавить");
  MainMenu1.AddItem(edit, ActionChange, L"Изменить");
  MainMenu1.AddItem(edit, ActionDelete, L"Удалить");
  MainMenu1.AddSeparator(edit);
  MainMenu1.AddItem(edit, ActionSelectAll, L"Выбрать все");
  MainMenu1.AddItem(edit, ActionDeselectAll, L"Отменить все");
  MainMenu1.AddItem(edit, ActionMirror, L"Инвертировать");
  MainMenu1.AddSeparator(edit);
  MainMenu1.AddItem(edit, ActionMoveUp, L"Сдвинуть вверх");
  MainMenu1.AddItem(edit, ActionMoveDown, L"Сдвинуть вниз");

  int operations = MainMenu1.AddPopup(L"&Операции");
  MainMenu1.AddItem(operations, ActionRun, L"Выполнить");
  MainMenu1.AddItem(operations, ActionRunSelected, L"Выполнить выбранные");
  MainMenu1.AddItem(operations, ActionRunAll, L"Выполнить все");
  MainMenu1.AddSeparator(operations);
  MainMenu1.AddItem(operations, Run1C, L"Список конфигураций");
  MainMenu1.AddItem(operations, ActionGetInfo, L"Сведения о конфигурации");
  // Attached once all the submenus are filled.
  SetMenu(MainMenu1);
}

// Stores how to make the selection window without making it. Either the timer or the first command
// asks for it, whichever comes first.
void TForm1::SetForm6Maker(std::function<TForm6*()> make) {
  makeForm6_ = std::move(make);
  // Making it and reading the registered bases takes a tenth of a second or more with hundreds
  // of bases: that is done once the window has been on screen for a while, not between the
  // start and its first paint; a timer's message comes after every paint the queue holds.
  form6Timer_.onTimer = [this] { MakeForm6(); };
  form6Timer_.Create(*this, kForm6DelayMs);
}

void TForm1::MakeForm6() {
  // Empty when no maker was set or when it has already been used, so further calls cost nothing
  // and form6_ stays as it is.
  if (!makeForm6_) return;
  // Without this the timer would keep firing after the window is made.
  form6Timer_.SetEnabled(false);
  // The maker is taken out before it is called. If making the window handles messages and a
  // command arrives meanwhile, the nested call finds nothing to do and no second window is made.
  // The explicit nullptr is needed because a moved-from std::function has an unspecified state.
  std::function<TForm6*()> make = std::move(makeForm6_);
  makeForm6_ = nullptr;
  form6_ = make();
}

// Settings ----------------------------------------------------------------------------------

void TForm1::FormCreate(const std::wstring& settingsFile) {
  settings_.Start(ExecutablePath());
  ShowTitle();
  LoadSettings(settingsFile.empty() ? settings_.DefaultSettingsPath() : settingsFile);
}

// To be called after whatever may change the file or the changed state, since the caption is not
// refreshed by settings_ itself.
void TForm1::ShowTitle() {
  SetCaption(settings_.Title());
}

void TForm1::MarkChanged() {
  settings_.MarkChanged();
  ShowTitle();
}

// Replaces the list only when the file was read. With a missing or malformed file the actions on
// screen stay as they are.
void TForm1::LoadSettings(const std::wstring& path) {
  LoadResult result = settings_.Load(path);
  switch (result.status) {
    case LoadStatus::Missing:
      // No message: at the start the default file may simply not exist yet.
      break;
    case LoadStatus::BadFormat:
      ShowError(kBadFormatText, kBadFormatCaption);
      break;
    case LoadStatus::Loaded:
      // The model comes first, because FillList reads the rows back from it.
      model_.Replace(std::move(result.actions));
      FillList();
      break;
  }
  ShowTitle();
}

void TForm1::FillList() {
  // Stops painting while the rows are replaced, so a long list does not flicker. It has to be
  // switched on again below, or the list would stay frozen.
  SendMessageW(ActionList.Handle(), WM_SETREDRAW, FALSE, 0);
  ActionList.Clear();
  for (const Action& action : model_.Actions()) ActionList.Add(action.name, 0, action.checked);
  ActionList.SetSelected(model_.Selected());
  SendMessageW(ActionList.Handle(), WM_SETREDRAW, TRUE, 0);
  // Switching redraw on does not repaint by itself what changed in the meantime.
  ActionList.Invalidate();
}

// Callers go on when this returns true and drop their own work when it returns false. The question
// and the saving are handed over as callbacks, with the changed state telling whether there is
// anything to save.
bool TForm1::AskToSave(const wchar_t* caption) {
  return AskToSaveChanges(
      settings_.SettingsChanged(),
      [this, caption] {
        switch (AskYesNoCancel(kSaveQuestionText, caption)) {
          case IDYES:
            return SaveAnswer::Yes;
          case IDNO:
            return SaveAnswer::No;
          // Closing the box with Esc counts as Cancel, and so does a failure to show it, so
          // nothing is discarded without an answer.
          default:
            return SaveAnswer::Cancel;
        }
      },
      [this] { ActionSaveExecute(); });
}

// The title is refreshed after Save, which may have changed the current file and the changed
// state.
void TForm1::SaveTo(const std::wstring& path) {
  settings_.Save(model_.Actions(), path);
  ShowTitle();
}

// The caller sets the folder and the proposed name beforehand and finds the chosen path in
// OpenDialog1.fileName when this returns true. Title, filter and extension are set on each call
// because ActionGetInfoExecute uses the same dialog for another kind of file.
bool TForm1::ChooseSettingsFile(const wchar_t* title, ui::FileDialogKind kind) {
  OpenDialog1.title = title;
  OpenDialog1.filter = kSettingsDialogFilter;
  OpenDialog1.defaultExt = kSettingsDefaultExtension;
  return OpenDialog1.Execute(this, kind);
}

void TForm1::ActionSaveExecute() {
  std::wstring path = settings_.CurrentPath();
  // Without a current file the user must choose one, and cancelling leaves without saving.
  // Otherwise the file is written with no dialog.
  if (path.empty()) {
    OpenDialog1.initialDir = settings_.SaveDialogFolder();
    OpenDialog1.fileName = settings_.SaveDialogFileName();
    if (!ChooseSettingsFile(kSaveDialogTitle, ui::FileDialogKind::Save)) return;
    path = OpenDialog1.fileName;
  }
  SaveTo(path);
}

// "Сохранить как...": always asks for the file, which is then the current one.
void TForm1::ActionSaveAsExecute() {
  std::wstring current = settings_.CurrentPath();
  // Proposes the current file and the settings folder, or the same defaults as ActionSaveExecute
  // when there is no file yet.
  OpenDialog1.initialDir =
      current.empty() ? settings_.SaveDialogFolder() : settings_.SettingsFolder();
  OpenDialog1.fileName = current.empty() ? settings_.SaveDialogFileName() : current;
  if (!ChooseSettingsFile(kSaveDialogTitle, ui::FileDialogKind::Save)) return;
  SaveTo(OpenDialog1.fileName);
}

void TForm1::ActionLoadExecute() {
  // Asked before the file dialog opens. Cancel here, or in the dialog below, leaves the present
  // list in place.
  if (!AskToSave(kSaveQuestionCaptionLoad)) return;
  // The dialog opens where its last use left it.
  if (!ChooseSettingsFile(kLoadDialogTitle, ui::FileDialogKind::Open)) return;
  LoadSettings(OpenDialog1.fileName);
}

void TForm1::ActionNewExecute() {
  if (!AskToSave(kSaveQuestionCaptionNew)) return;
  // The model is emptied before FillList, which then shows no rows. settings_ is reset next, so
  // that the title is built from the new state.
  model_.Clear();
  FillList();
  settings_.New();
  ShowTitle();
}

bool TForm1::FormCloseQuery() {
  return AskToSave(kSaveQuestionCaptionExit);
}

// Does not ask about unsaved changes itself; that question belongs to FormCloseQuery.
void TForm1::N10Click() {
  Close();
}

// The list --------------------------------------------------------------------------------

void TForm1::ApplySelectionStates() {
  // The model decides what is possible and this carries the answer to the commands. It has to run
  // again after the selection or the position of the selected action changes.
  SelectionStates states = model_.States();
  ActionChange.SetEnabled(states.change);
  ActionDelete.SetEnabled(states.remove);
  ActionRun.SetEnabled(states.run);
  ActionMoveUp.SetEnabled(states.moveUp);
  ActionMoveDown.SetEnabled(states.moveDown);
}

void TForm1::ActionListClick() {
  // The model must take over the list's selection first, because the states below are worked out
  // from the model.
  model_.Select(ActionList.Selected());
  ApplySelectionStates();
}

void TForm1::ActionListClickCheck(int index) {
  // The list already holds the new mark when it reports the click. The copy in the model is the
  // one that is saved and run.
  model_.SetChecked(index, ActionList.Checked(index));
}

void TForm1::ActionListDrawItem(const ui::DrawItemArgs& args) {
  // Painted before the index check, so a row without an action still gets its background.
  FillRect(args.dc, &args.rect, args.background);
  // The list can briefly have a row more than the model, for instance in ActionDeleteExecute
  // between the two removals, and a paint at that moment must not read past the end.
  if (args.index < 0 || args.index >= model_.Count()) return;
  const Action& action = model_.At(args.index);
  RECT clip = args.rect;
  // The name comes from the model and is cut at the row's edge. At normal scale the offset of 17
  // leaves one pixel beside the 16-pixel picture.
  ExtTextOutW(args.dc, args.rect.left + ui::Scale(kNameOffsetX),
              args.rect.top + ui::Scale(kNameOffsetY), ETO_CLIPPED, &clip, action.name.c_str(),
              static_cast<UINT>(action.name.size()), nullptr);
  ImageList1.Draw(args.dc, ActionImageIndex(action.params), args.rect.left, args.rect.top);
}

// "Выбрать все" ticks every action, "Отменить выделение" clears every tick.
void TForm1::ActionSelectAllExecute() {
  SetAllChecks(true);
}

void TForm1::ActionDeselectAllExecute() {
  SetAllChecks(false);
}

void TForm1::SetAllChecks(bool checked) {
  if (model_.Empty()) return;
  model_.SetAllChecked(checked);
  ShowChecks();
}

// Copies the marks row by row instead of refilling the list, so the rows and the selection stay
// put. It relies on both sides having the same count and order.
void TForm1::ShowChecks() {
  for (int i = 0; i < model_.Count(); ++i) ActionList.SetChecked(i, model_.At(i).checked);
}

void TForm1::ActionMirrorExecute() {
  if (model_.Empty()) return;
  model_.InvertChecks();
  ShowChecks();
}

void TForm1::ActionMoveUpExecute() {
  // Read before the move, which changes the model's selection. With action 3 selected, MoveUp
  // makes it 2 and ShowMovedAction(3) moves row 3 to row 2.
  const int from = model_.Selected();
  if (model_.MoveUp()) ShowMovedAction(from);
}

void TForm1::ActionMoveDownExecute() {
  const int from = model_.Selected();
  if (model_.MoveDown()) ShowMovedAction(from);
}

void TForm1::ShowMovedAction(int from) {
  ActionList.Move(from, model_.Selected());
  // The selection follows the moved action, so the command can be repeated. The states are
  // refreshed next because the action may now be at an end of the list.
  ActionList.SetSelected(model_.Selected());
  ApplySelectionStates();
}

void TForm1::ActionDeleteExecute() {
  // The list may have changed its selection since the model was last told, so it is taken over
  // once more before anything is deleted.
  model_.Select(ActionList.Selected());
  if (!model_.HasSelection()) return;
  // Kept for the list, because the model's selection no longer names this row after
  // DeleteSelected.
  int index = model_.Selected();
  if (!AskYesNo(DeleteQuestionText(model_.At(index).name), kDeleteQuestionCaption)) return;
  model_.DeleteSelected();
  ActionList.Remove(index);
  ActionList.SetSelected(-1);
  MarkChanged();
  ApplySelectionStates();
}

// Editing and running ---------------------------------------------------------------------

bool TForm1::ShowWizard(WizardModel& wizard) {
  // The dialog works directly on the caller's wizard model. Anything but OK returns false, and the
  // caller then has no result to use.
  TForm4 form(this, wizard);
  return form.ShowModal() == ui::kModalOk;
}

void TForm1::ActionInsertExecute() {
  // The list keeps passwords protected (platform/Passwords.h); a refused protection adds nothing.
  std::optional<NewAction> added;
  try {
    added = vedaris::ActionInsertExecute([this](WizardModel& wizard) { return ShowWizard(wizard); },
                                         SystemDataProtection());
  } catch (...) {
    ui::Application::HandleException();
    return;
  }
  if (!added) return;
  model_.Append(added->name, std::move(added->params));
  ActionList.Add(added->name);
  MarkChanged();
}

void TForm1::ActionChangeExecute() {
  model_.Select(ActionList.Selected());
  if (!model_.HasSelection()) return;
  int index = model_.Selected();
  Action& action = model_.At(index);
  // The wizard works on copies, with the passwords opened, and what it gives back is protected
  // again before it replaces the entry; on Cancel or an error the entry stays exactly as it was.
  std::wstring name = action.name;
  ActionParams params = action.params;
  EditOutcome outcome;
  try {
    outcome = vedaris::ActionChangeExecute(
        name, params, [this](WizardModel& wizard) { return ShowWizard(wizard); },
        SystemDataProtection());
  } catch (...) {
    ui::Application::HandleException();
    return;
  }
  if (outcome.error) ShowError(outcome.error->message, kChangeErrorCaption);
  if (!outcome.markChanged) return;
  action.name = std::move(name);
  action.params = std::move(params);
  ActionList.SetItemText(index, action.name);
  MarkChanged();
}

void TForm1::RunJobs(const JobList& jobs, std::vector<std::wstring> names) {
  if (!HasJobs(jobs) || !runner_) return;
  RunRequest request;
  request.jobs = jobs;
  // The log file goes beside the settings file, or beside the program for new settings.
  request.settingsFile = settings_.CurrentPath();
  request.actionNames = std::move(names);
  request.logTarget = LogTarget(logSwitch_, request.settingsFile, settings_.ProgramFolder());
  runner_->Run(request, this);  // hides this window meanwhile
}

namespace {

std::vector<std::wstring> NamesOf(const JobList& jobs) {
  std::vector<std::wstring> names;
  for (const JobList::Entry& entry : jobs.entries) names.push_back(entry.name);
  return names;
}

}  // namespace

void TForm1::ActionRunExecute() {
  model_.Select(ActionList.Selected());
  if (!model_.HasSelection()) return;
  RunJobs(model_.SelectedJob(), {model_.At(model_.Selected()).name});
}

void TForm1::ActionRunSelectedExecute() {
  const JobList jobs = model_.CheckedJobs();
  RunJobs(jobs, NamesOf(jobs));
}

void TForm1::ActionRunAllExecute() {
  const JobList jobs = model_.AllJobs();
  RunJobs(jobs, NamesOf(jobs));
}

void TForm1::Run1CExecute() {
  // The command's wrapper has already called MakeForm6, so this is null only when no window could
  // be had from a maker.
  if (!form6_) return;
  // Browse mode: "Список установленных конфигураций", no marks, no choice button, "Закрыть",
  // no update configuration. Its result is not used.
  form6_->SetMode(SelectMode::Browse);
  form6_->ClearUpdateConfiguration();
  form6_->ShowModal();
}

void TForm1::ActionGetInfoExecute() {
  OpenDialog1.title = kInfoDialogTitle;
  OpenDialog1.filter = kInfoDialogFilter;
  OpenDialog1.defaultExt = L"md";
  if (!OpenDialog1.Execute(this, ui::FileDialogKind::Open)) return;
  if (const std::optional<std::wstring> text =
          ConfigurationInformation(OpenDialog1.fileName, SystemFiles(), &OpenSharedFile))
    ShowInformation(*text, kInfoCaption);
}

void TForm1::LinkLabelClick() {
  std::wstring request = std::wstring(L"mailto:") + kContactAddress;
  // shell32, every Windows; without it the link shows its failure message.
  static auto* const execute =
      SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
  auto result = execute ? reinterpret_cast<INT_PTR>(execute(Handle(), L"open", request.c_str(),
                                                            nullptr, nullptr, SW_SHOWNORMAL))
                        : 0;
  // ShellExecuteW reports success with a value above 32. A function that was not found counts as 0
  // and so leads to the same message.
  if (result <= 32) ShowError(kMailFailureText, ui::Application::Title());
}

}  // namespace vedaris
