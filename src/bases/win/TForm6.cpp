#include "bases/win/TForm6.h"

#include <windows.h>

#include <algorithm>

#include "bases/BaseConfiguration.h"
#include "bases/CfgReader.h"
#include "bases/Registration.h"
#include "bases/StartOneC.h"
#include "bases/win/BaseImages.h"
#include "bases/win/TForm7.h"
#include "platform/win/Collation.h"
#include "platform/win/FileStream.h"
#include "platform/win/Files.h"
#include "platform/win/ProcessLauncher.h"
#include "templates/Expander.h"
#include "templates/OneCPath.h"
#include "ui/Application.h"
#include "ui/ProgressBar.h"

namespace vedaris {

TForm6* Form6 = nullptr;

namespace {

constexpr int kProgressWidth = 199;
constexpr int kProgressHeight = 15;

ui::CommandSpec ToolButtonSetup(const wchar_t* hint, int image, bool enabled) {
  ui::CommandSpec button;
  button.hint = hint;
  button.imageIndex = image;
  button.enabled = enabled;
  return button;
}

// A static text that never wraps into a second line its height would hide.
void OneLine(ui::Label& label, DWORD ellipsis) {
  const LONG_PTR style = GetWindowLongPtrW(label.Handle(), GWL_STYLE);
  SetWindowLongPtrW(label.Handle(), GWL_STYLE,
                    (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_LEFTNOWORDWRAP | ellipsis);
}

bool FileExists(const std::wstring& path) {
  return SystemFiles().Exists(path);
}

COLORREF FillColour(CellLook::Fill fill) {
  switch (fill) {
    case CellLook::Fill::ButtonFace:
      return GetSysColor(COLOR_BTNFACE);
    case CellLook::Fill::Highlight:
      return GetSysColor(COLOR_HIGHLIGHT);
    case CellLook::Fill::Silver:
      return RGB(kHeadingSilver.r, kHeadingSilver.g, kHeadingSilver.b);
    case CellLook::Fill::Window:
      break;
  }
  return GetSysColor(COLOR_WINDOW);
}

}  // namespace

// +----------------------------------------------------------------------------+ client 641 x 473
// | ToolBar1: [1][2][3] | [5][6][7] | [9][10][12] | [ComboBox1  ] [x] Мон. [13] | 30 high
// +----------------------------------------------------------------------------+
// | List: Наименование (336)            | Релиз (48) | Путь (232)              |
// |   ...                                                                      |
// +----------------------------------------------------------------------------+
// | GroupBox1 " [ Конфигурация обновления ] " (50 high, hidden without one)    |
// | Panel1 (28 high)                                     [Выбрать] [Отмена]    |
// | StatusBar1: 200 | 50                                                       |
// +----------------------------------------------------------------------------+
TForm6::TForm6(ui::Form* owner, Registry& registry)
    : ToolButton1(kCmdReadOne),
      ToolButton2(kCmdReadAll),
      ToolButton3(kCmdRefresh),
      ToolButton5(kCmdUnmarkAll),
      ToolButton6(kCmdMarkAll),
      ToolButton7(kCmdInvertMarks),
      ToolButton9(kCmdAdd),
      ToolButton10(kCmdChange),
      ToolButton12(kCmdDelete),
      ToolButton13(kCmdStart) {
  Create(ui::FormSpec()
             .Caption(L"Выбор информационной базы")
             .ClientSize(641, 473)
             .Border(ui::BorderStyle::Dialog)
             .Font(L"Tahoma", ui::PointsToPixels(8))
             .Position(ui::FormPosition::OwnerCenter),
         owner);
  ui::FontSpec bold = FormFontSpec();
  bold.bold = true;
  boldFont_ = ui::MakeFont(bold);
  ImageList1 = MakeBaseImages();

  ToolButton1.Setup(ToolButtonSetup(L"Получить данные о конфигурации", 0, false));
  ToolButton2.Setup(ToolButtonSetup(L"Получить данные о всех конфигурациях", 1, true));
  ToolButton3.Setup(ToolButtonSetup(L"Обновить список", 2, true));
  ToolButton5.Setup(ToolButtonSetup(L"", 5, false));
  ToolButton6.Setup(ToolButtonSetup(L"", 6, false));
  ToolButton7.Setup(ToolButtonSetup(L"", 7, false));
  ToolButton9.Setup(ToolButtonSetup(L"Добавить конфигурацию", 8, true));
  ToolButton10.Setup(ToolButtonSetup(L"Изменить конфигурацию", 9, false));
  ToolButton12.Setup(ToolButtonSetup(L"Удалить конфигурацию", 11, false));
  ToolButton13.Setup(ToolButtonSetup(L"Запустить 1С:Предприятие", 15, false));
  ToolButton1.onExecute = [this](ui::Command&) { ToolButton1Click(); };
  ToolButton2.onExecute = [this](ui::Command&) { ToolButton2Click(); };
  ToolButton3.onExecute = [this](ui::Command&) { ToolButton3Click(); };
  ToolButton5.onExecute = [this](ui::Command&) { ToolButton5Click(MarkChange::Clear); };
  ToolButton6.onExecute = [this](ui::Command&) { ToolButton5Click(MarkChange::Set); };
  ToolButton7.onExecute = [this](ui::Command&) { ToolButton5Click(MarkChange::Invert); };
  ToolButton9.onExecute = [this](ui::Command&) { ToolButton9Click(BaseEdit::Register); };
  ToolButton10.onExecute = [this](ui::Command&) { ToolButton9Click(BaseEdit::Change); };
  ToolButton12.onExecute = [this](ui::Command&) { ToolButton12Click(); };
  ToolButton13.onExecute = [this](ui::Command&) { ToolButton13Click(); };
  for (ui::Command* command :
       {&ToolButton1, &ToolButton2, &ToolButton3, &ToolButton5, &ToolButton6, &ToolButton7,
        &ToolButton9, &ToolButton10, &ToolButton12, &ToolButton13}) {
    // A command works on the list as read from the registry.
    command->onExecute = [this, execute = std::move(command->onExecute)](ui::Command& self) {
      LoadBases();
      execute(self);
    };
    AddCommand(*command);
  }

  ToolBar1.Create(*this, {0, 0, 641, 30}, &ImageList1, ui::ToolBarSpec{30, 22, true});
  ToolBar1.SetAlign(ui::Align::Top);
  ToolBar1.AddButton(ToolButton1);
  ToolBar1.AddButton(ToolButton2);
  ToolBar1.AddButton(ToolButton3);
  ToolBar1.AddSeparator(8);
  ToolBar1.AddButton(ToolButton5);
  ToolBar1.AddButton(ToolButton6);
  ToolBar1.AddButton(ToolButton7);
  ToolBar1.AddSeparator(8);
  ToolBar1.AddButton(ToolButton9);
  ToolBar1.AddButton(ToolButton10);
  ToolBar1.AddButton(ToolButton12);
  ToolBar1.AddSeparator(8);
  const ui::Rect comboSlot = ToolBar1.AddSlot(123);
  ComboBox1.CreateWithImages(ToolBar1, {comboSlot.x, comboSlot.y + 1, 123, 22}, &ImageList1, 16);
  for (const wchar_t* text : kOneCModeTexts) ComboBox1.Add(text);
  ComboBox1.onDrawItem = [this](const ui::ComboDrawItemArgs& args) { ComboBox1DrawItem(args); };
  ComboBox1.SetItemIndex(0);
  ComboBox1.SetEnabled(false);
  ComboBox1.onChange = [this] { ComboBox1Change(); };
  const ui::Rect checkSlot = ToolBar1.AddSlot(83);
  CheckBox1.Create(ToolBar1, {checkSlot.x + 4, checkSlot.y + 3, 79, 17}, L"Монопольно");
  CheckBox1.SetEnabled(false);
  ToolBar1.AddButton(ToolButton13);

  // Bottom children stack upwards in creation order.
  StatusBar1.Create(*this);
  StatusBar1.SetPanels({200, 50});
  StatusBar1.onDrawPanel = [this](HDC dc, int panel, const RECT&) {
    if (panel == 0 && reading_) PaintProgress(-1, 0);
    (void)dc;
  };

  Panel1.Create(*this, {0, 0, 641, 28});
  Panel1.SetAlign(ui::Align::Bottom);
  Button1.Create(Panel1, {477, 2, 75, 25}, L"Выбрать");
  Button1.onClick = [this] { Button1Click(); };
  Button1.SetEnabled(false);
  Button2.Create(Panel1, {558, 2, 75, 25}, L"Отмена");
  Button2.SetModalResult(ui::kModalCancel);
  SetDefaultButton(&Button1);
  SetCancelButton(&Button2);

  GroupBox1.Create(*this, {0, 0, 641, 50}, L" [ Конфигурация обновления ] ");
  GroupBox1.SetAlign(ui::Align::Bottom);
  Label1.Create(GroupBox1, {8, 16, 132, 13}, L"Наименование (релиз):");
  lName.Create(GroupBox1, {142, 16, 490, 13}, L"");
  Label2.Create(GroupBox1, {8, 31, 132, 13}, L"Путь:");
  lPath.Create(GroupBox1, {142, 31, 490, 13}, L"");
  for (ui::Label* label : {&lName, &lPath}) {
    label->SetFontStyle(true);
    label->SetColor(RGB(0, 0, 128));
  }
  // One line each: a long name ends in "...", a long path keeps its file name.
  OneLine(Label1, 0);
  OneLine(Label2, 0);
  OneLine(lName, SS_ENDELLIPSIS);
  OneLine(lPath, SS_PATHELLIPSIS);
  GroupBox1.SetVisible(false);

  List.Create(*this, {0, 30, 641, 300});
  List.SetAlign(ui::Align::Client);
  List.SetColumnWidths({kBaseColumnWidths[0], kBaseColumnWidths[1], kBaseColumnWidths[2]});
  List.SetRowHeight(kBaseRowHeight);
  List.SetFixedRows(1);
  List.onDrawCell = [this](const ui::DrawCellArgs& args) { ListDrawCell(args); };
  List.onMouseDown = [this](int x, int y) { ListMouseDown(x, y); };
  List.onClick = [this] { ListClick(); };
  List.onDblClick = [this] { ListDblClick(); };
  Realign();

  OpenDialog1.title = L"Путь до 1С:Предприятия";
  OpenDialog1.filter = L"1С:Предприятие|1cv7.exe;1cv7l.exe;1cv7s.exe";
  OpenDialog1.fileMustExist = true;

  onShow = [this] { FormShow(); };
  onCloseQuery = [this] { return !reading_; };

  CreateProgramBaseList(registry, FileExists, CompareUserLocale);
  list_ = &ProgramBaseList();
  // A timer's message comes after every paint the queue holds.
  loadTimer_.onTimer = [this] { LoadBases(); };
  loadTimer_.Create(*this, 1);
  Form6 = this;
}

void TForm6::LoadBases() const {
  if (basesLoaded_) return;
  // Form6 is never a const object: the list is filled on the first look at it.
  auto* self = const_cast<TForm6*>(this);
  self->basesLoaded_ = true;
  self->loadTimer_.SetEnabled(false);
  self->list_->LoadBaseList();
  self->FillGrid();
  self->ShowRegistryState();
}

TForm6::~TForm6() {
  if (Form6 == this) Form6 = nullptr;
  if (list_) list_->ClearBaseList();
  DestroyProgramBaseList();
}

void TForm6::SetMode(SelectMode mode, const std::wstring& callerCaption) {
  const ModeSettings settings = SettingsOf(mode, callerCaption);
  SetCaption(settings.caption);
  SetMultiChoice(settings.multiChoice);
  SetChooseButtonVisible(settings.button1Visible);
  SetCancelCaption(settings.button2Caption);
  SetMarkButtonsEnabled(settings.markButtonsEnabled);
  if (mode == SelectMode::Browse) ClearUpdateConfiguration();
}

void TForm6::SetMultiChoice(bool multiChoice) {
  grid_.MultiChoice = multiChoice;
  List.Repaint();
}

void TForm6::SetChooseButtonVisible(bool visible) {
  Button1.SetVisible(visible);
  // Enter chooses only where the button is there to press.
  SetDefaultButton(visible ? &Button1 : nullptr);
}

void TForm6::SetCancelCaption(const std::wstring& text) {
  Button2.SetText(text);
}

void TForm6::SetMarkButtonsEnabled(bool enabled) {
  for (ui::Command* mark : {&ToolButton5, &ToolButton6, &ToolButton7}) mark->SetEnabled(enabled);
}

void TForm6::SetUpdateConfiguration(const std::wstring& name, const std::wstring& release,
                                    const std::wstring& path) {
  SetUpdateConfigurationBox(true, name, ReleaseNumber(release),
                            NameAndRelease(name, release, EmptyRelease::Bracketed), path);
}

void TForm6::SetUpdateConfigurationBox(bool visible, const std::wstring& name, int releaseNo,
                                       const std::wstring& nameLabel,
                                       const std::wstring& pathLabel) {
  if (!visible) return ClearUpdateConfiguration();
  grid_.UpdateCfgName = name;
  grid_.UpdateReleaseNo = releaseNo;
  lName.SetText(nameLabel);
  lPath.SetText(pathLabel);
  GroupBox1.SetVisible(true);
  Realign();
  List.Repaint();
}

void TForm6::ClearUpdateConfiguration() {
  grid_.UpdateCfgName.clear();
  grid_.UpdateReleaseNo = 0;
  lName.SetText(L"");
  lPath.SetText(L"");
  GroupBox1.SetVisible(false);
  Realign();
  List.Repaint();
}

bool TForm6::SelectBase(const RBase* base) {
  LoadBases();
  if (!grid_.SelectBase(base)) return false;
  List.SetRow(grid_.Current());
  ApplyCommandRule();
  return true;
}

void TForm6::SetCurrentRow(int row) {
  LoadBases();
  grid_.SetCurrent(row);
  List.SetRow(grid_.Current());
  ApplyCommandRule();
}

std::vector<RBase*> TForm6::MarkedBases() const {
  LoadBases();
  std::vector<RBase*> marked;
  for (int row = 1; row < grid_.RowCount(); ++row) {
    if (grid_.IsBaseRow(row) && grid_.Rows()[row].base->Marked)
      marked.push_back(grid_.Rows()[row].base);
  }
  return marked;
}

void TForm6::FillGrid() {
  LoadBases();
  grid_.FillGrid(*list_);
  List.SetRowCount(grid_.RowCount());
  for (int row = 0; row < grid_.RowCount(); ++row) {
    for (int column = 0; column < kBaseColumnCount; ++column)
      List.SetCell(column, row, grid_.Rows()[row].cells[column]);
  }
  List.SetRow(grid_.Current());
  ApplyCommandRule();
  List.Repaint();
}

void TForm6::ApplyCommandRule() {
  if (reading_) return;
  const BaseCommandState state = grid_.Commands(ComboBox1.ItemIndex());
  for (ui::Command* command : {&ToolButton1, &ToolButton10, &ToolButton12, &ToolButton13})
    command->SetEnabled(state.baseCommands);
  ComboBox1.SetEnabled(state.baseCommands);
  Button1.SetEnabled(state.baseCommands);
  CheckBox1.SetEnabled(state.checkBox1);
}

// The last registry failure stays in the first panel until an operation reaches the key again.
void TForm6::ShowRegistryState() {
  if (!reading_) StatusBar1.SetPanelText(0, list_->LastRegistryError());
}

bool TForm6::AskYesNo(const std::wstring& caption, const std::wstring& text) {
  return Form::AskYesNo(text, caption);
}

void TForm6::ShowError(const std::wstring& caption, const std::wstring& text) {
  Form::ShowError(text, caption);
}

void TForm6::FormShow() {
  LoadBases();
  StatusBar1.SetPanelText(1, L"");
  ToolButton3Click();
}

void TForm6::ToolButton3Click() {
  if (reading_) return;
  list_->RefreshBaseList();
  FillGrid();
  ShowRegistryState();
}

void TForm6::ToolButton1Click() {
  if (reading_) return;
  RBase* base = CurrentBase();
  if (!base || base->Path.empty()) return;
  if (ReadBaseConfiguration(*base, SystemFiles(), OpenSharedFile))
    FillGrid();
  else
    List.Repaint();
}

// While all bases are read the window keeps processing messages (it repaints, and the progress
// stays up to date), but its commands are locked, so nothing changes the list being walked and
// the window cannot close. An error stops the reading; the window is unlocked and shows what was
// read up to there before the error is reported.
void TForm6::SetCommandsLocked(bool locked) {
  reading_ = locked;
  for (ui::Window* part : std::initializer_list<ui::Window*>{&ToolBar1, &List, &Panel1})
    EnableWindow(part->Handle(), locked ? FALSE : TRUE);
  StatusBar1.SetPanelOwnerDrawn(0, locked);
}

void TForm6::PaintProgress(int position, int count) {
  if (position >= 0) {
    progressPosition_ = position;
    progressCount_ = count;
  }
  StatusBar1.PaintNow([&](HDC dc) {
    const RECT frame{ui::Scale(2), ui::Scale(4), ui::Scale(2 + kProgressWidth),
                     ui::Scale(4 + kProgressHeight)};
    // The range is 0 .. count - 1 and the bar smooth.
    ui::PaintProgressBar(dc, frame, progressPosition_, 0, std::max(1, progressCount_ - 1));
  });
}

void TForm6::ToolButton2Click() {
  if (reading_) return;
  const int count = list_->Count();
  struct Unlock {
    TForm6* form;
    ~Unlock() {
      if (!form->reading_) return;
      form->SetCommandsLocked(false);
      form->StatusBar1.SetPanelText(1, L"");
      form->ShowRegistryState();
      form->StatusBar1.Invalidate();
      form->FillGrid();
    }
  } unlock{this};
  if (count > 0) SetCommandsLocked(true);
  for (int i = 0; i < count && !ui::Application::Terminated(); ++i) {
    StatusBar1.SetPanelText(1, list_->Title(i));
    PaintProgress(i, count);
    ui::Application::ProcessMessages();
    PaintProgress(i, count);
    RBase& base = list_->Base(i);
    if (base.Path.empty()) continue;
    ReadBaseConfiguration(base, SystemFiles(), OpenSharedFile);
  }
  if (!reading_) FillGrid();
}

void TForm6::ToolButton5Click(MarkChange change) {
  if (reading_ || list_->Empty()) return;
  ApplyMarks(*list_, change);
  List.Repaint();
}

void TForm6::ToolButton9Click(BaseEdit edit) {
  if (reading_) return;
  RBase* current = CurrentBase();
  if (edit == BaseEdit::Change && !current) return;
  TForm7 dialog(this);
  int skip = -1;
  if (edit == BaseEdit::Change) {
    skip = list_->IndexOf(current);
    dialog.Edit1.SetText(list_->Title(skip));
  } else {
    dialog.Edit1.SetText(list_->NextDefaultTitle());
  }
  if (current) dialog.Edit2.SetText(current->Path);
  RegistrationCheck check;
  for (;;) {
    if (dialog.ShowModal() != ui::kModalOk) return;
    check = CheckRegistration(*list_, dialog.Edit1.Text(), dialog.Edit2.Text(), skip);
    if (check.fieldAtFault == RegistrationField::None) break;
    dialog.FocusOnShow(check.fieldAtFault);
  }
  const SaveResult result = edit == BaseEdit::Change
                                ? list_->ChangeBase(skip, dialog.Edit1.Text(), check.path)
                                : list_->AddBase(dialog.Edit1.Text(), check.path);
  if (result != SaveResult::KeyUnavailable) FillGrid();
  ShowRegistryState();
  if (result == SaveResult::WriteFailed)
    Form::ShowError(L"Не удалось записать базу \"" + check.path + L"\" в реестр.",
                    L"Регистрация информационной базы");
}

void TForm6::ToolButton12Click() {
  if (reading_) return;
  RBase* base = CurrentBase();
  if (!base) return;
  if (list_->DeleteBase(list_->IndexOf(base), *this)) FillGrid();
}

void TForm6::ToolButton13Click() {
  if (reading_) return;
  RBase* base = CurrentBase();
  if (!base) return;
  if (!CanQuoteBasePath(base->Path)) {
    Form::ShowError(UnquotableBasePathMessage(base->Path), L"Запуск 1С");
    return;
  }
  Expander expander(ExpanderMemory(), InstalledExpanderServices());
  ExpanderOneCProgramServices services(expander, SystemFiles(), [this] {
    return OpenDialog1.Execute(this) ? std::optional<std::wstring>(OpenDialog1.fileName)
                                     : std::nullopt;
  });
  const std::wstring executable = FindOneCProgram(services, RegisteredProgram::MustExist);
  if (executable.empty()) {
    ShowInformation(L"Не найден исполняемый модуль 1С!", L"Запуск 1С");
    return;
  }
  StartProgram(executable,
               OneCStartParameters(ComboBox1.ItemIndex(), CheckBox1.Checked(), base->Path), true,
               false);
}

std::optional<std::wstring> TForm6::ChooseOneCProgram(ui::Form* owner) {
  if (!OpenDialog1.Execute(owner ? owner : this)) return std::nullopt;
  return OpenDialog1.fileName;
}

void TForm6::ComboBox1Change() {
  CheckBox1.SetChecked(ExclusiveForMode(ComboBox1.ItemIndex(), CheckBox1.Checked()));
  ApplyCommandRule();
}

// Item rows are 16 px: the mode's picture at the row's corner, the text beside it.
void TForm6::ComboBox1DrawItem(const ui::ComboDrawItemArgs& args) {
  FillRect(args.dc, &args.rect, GetSysColorBrush(args.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (args.index >= 0) {
    const std::wstring text = ComboBox1.ItemText(args.index);
    SetBkMode(args.dc, TRANSPARENT);
    SetTextColor(args.dc, args.selected ? GetSysColor(COLOR_WINDOW) : RGB(0, 0, 0));
    TextOutW(args.dc, args.rect.left + ui::Scale(17), args.rect.top + ui::Scale(1), text.c_str(),
             static_cast<int>(text.size()));
    ImageList1.Draw(args.dc, kOneCModeFirstImage + args.index, args.rect.left, args.rect.top);
  }
  if (args.focused) DrawFocusRect(args.dc, &args.rect);
}

void TForm6::Button1Click() {
  if (reading_) return;
  if (const std::optional<ChoiceComplaint> complaint = CheckChoice(*list_, grid_)) {
    ShowInformation(complaint->text, complaint->caption);
    return;
  }
  SetModalResult(ui::kModalOk);
}

GridHit TForm6::HitTest(int x, int y) const {
  int column = 0;
  int row = 0;
  if (!List.CellAt(x, y, column, row)) return GridHit{};
  return GridHit{row, List.CellRect(0, row).y};
}

void TForm6::ListMouseDown(int x, int y) {
  grid_.MouseDown(x, y);
}

void TForm6::ListClick() {
  grid_.SetCurrent(List.Row());
  ApplyCommandRule();
  if (grid_.Click([this](int x, int y) { return HitTest(x, y); })) List.Repaint();
  List.Repaint();
}

void TForm6::ListDblClick() {
  const BaseGridModel::DoubleClickAction action =
      grid_.DoubleClick([this](int x, int y) { return HitTest(x, y); });
  List.Repaint();
  if (action == BaseGridModel::DoubleClickAction::Choose) Button1Click();
}

void TForm6::ListDrawCell(const ui::DrawCellArgs& args) {
  const CellLook look = grid_.Look(args.row, args.column);
  const RECT& rect = args.rect;
  BrushHandle fill(CreateSolidBrush(FillColour(look.fill)));
  FillRect(args.dc, &rect, fill.Get());
  SelectObject(args.dc, look.bold ? boldFont_.Get() : Font());
  SetBkMode(args.dc, TRANSPARENT);
  SetTextColor(args.dc, RGB(look.textColor.r, look.textColor.g, look.textColor.b));
  int x = rect.left + ui::Scale(look.textX);
  if (look.textX < 0) {
    SIZE size{};
    GetTextExtentPoint32W(args.dc, look.text.c_str(), static_cast<int>(look.text.size()), &size);
    x = rect.left + (rect.right - rect.left) / 2 - size.cx / 2;
  }
  ui::Grid::DrawCellText(args, x, rect.top + ui::Scale(2), look.text);
  if (look.markImage >= 0) ImageList1.Draw(args.dc, look.markImage, rect.left, rect.top);
  if (look.noFile) {
    const std::wstring text = kNoFileText;
    SIZE size{};
    GetTextExtentPoint32W(args.dc, text.c_str(), static_cast<int>(text.size()), &size);
    SetTextColor(args.dc, RGB(kCellRed.r, kCellRed.g, kCellRed.b));
    ui::Grid::DrawCellText(args, rect.right - size.cx, rect.top + ui::Scale(4), text);
  }
}

}  // namespace vedaris
