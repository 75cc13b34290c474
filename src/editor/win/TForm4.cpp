#include "editor/win/TForm4.h"

#include <cstdint>

#include "templates/win/TForm5.h"
#include "ui/FolderDialog.h"
#include "ui/InputBox.h"

namespace vedaris {

// +------------------------------------------------------------+  client 480 x 349, Tahoma 8 pt
// | +-[ tab of the page on show ]------------------------------+ |  dialog border, centred on
// | | Heading (bold)                                           | |  the main window
// | |                                                          | |
// | | Label:          [field...........................][...][%]| |  one row per field
// | | Label:          [field...........................][...][%]| |
// | | [x] check box                                            | |
// | +----------------------------------------------------------+ |
// |                           [< Назад] [Далее >]    [ Отмена ] |
// +------------------------------------------------------------+
namespace {

namespace page = wizard_page;

constexpr int kClientWidth = 480;
constexpr int kClientHeight = 349;
// Left, top, width, height. The pages end at 8 + 300 = 308, which leaves 8 pixels above the
// buttons at 316; the buttons end at 341, 8 above the bottom edge. Changing the client size means
// changing these values together.
constexpr ui::Rect kPagesBounds{8, 8, 464, 300};
constexpr int kButtonTop = 316;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

constexpr int kLeft = 12;         // left margin inside a page
constexpr int kHeadingTop = 10;   // the page's heading
constexpr int kFirstRow = 42;     // top of the first field row
constexpr int kRowStep = 30;      // from one field row to the next
constexpr int kLabelWidth = 120;  // the label column
constexpr int kFieldLeft = 136;   // the field column
constexpr int kFieldHeight = 21;
constexpr int kSmallButton = 23;  // "..." and the template button
constexpr int kSmallGap = 4;
constexpr int kCheckHeight = 17;
constexpr int kListWidth = 330;
constexpr int kListButtonWidth = 90;
constexpr int kShortWidth = 180;  // the mode list, the user and password fields
constexpr int kMaskListTop = kFirstRow + 10;
constexpr int kDataListHeight = 130;  // leaves room for the archives to keep
constexpr int kSaveFieldTop = kMaskListTop + kDataListHeight + 16;  // below ListBox1

constexpr int RowTop(int row) {
  return kFirstRow + row * kRowStep;
}

// The template button's picture: a percent sign, as the templates are written.
std::vector<std::uint32_t> PercentPicture() {
  constexpr std::uint32_t kInk = 0xFF1F4E9Au;
  // Row by row, 16 pixels to a row; what is not drawn keeps the value 0.
  std::vector<std::uint32_t> pixels(16 * 16, 0u);
  // The bounds test guards the index y * 16 + x: without it an x of 16 would land in the next row.
  // The shapes drawn below stay within 1 to 14 on both axes.
  auto set = [&](int x, int y) {
    if (x >= 0 && x < 16 && y >= 0 && y < 16) pixels[static_cast<std::size_t>(y * 16 + x)] = kInk;
  };
  // Outline of a 5 by 5 square without its corners, which makes it look round. For ring(1, 1) the
  // top edge is x = 2 to 4 at y = 1, and the pixel (1, 1) stays empty.
  auto ring = [&](int left, int top) {
    for (int i = 1; i < 4; ++i) {
      set(left + i, top);
      set(left + i, top + 4);
      set(left, top + i);
      set(left + 4, top + i);
    }
  };
  ring(1, 1);
  ring(10, 10);
  // The slash, two pixels wide: it runs from (13, 2) down to (2, 13), with a second line one pixel
  // to its left.
  for (int i = 0; i < 12; ++i) {
    set(13 - i, 2 + i);
    set(12 - i, 2 + i);
  }
  return pixels;
}

}  // namespace

// The order matters: the picture comes before the buttons that use it, the window before its
// children, and all controls before LoadControls and ShowStep touch them. The handlers capture
// this and write through model_, so neither the form's address nor the model may change while the
// window exists.
TForm4::TForm4(ui::Form* owner, WizardModel& model) : model_(model), templateImages_(16, 16) {
  // The only picture in the list, so it gets index 0, the one TemplateButton asks for.
  templateImages_.Add(PercentPicture());
  Create({.caption = model.Controls().Caption,
          .clientWidth = kClientWidth,
          .clientHeight = kClientHeight,
          .border = ui::BorderStyle::Dialog,
          .font = {L"Tahoma", ui::PointsToPixels(8)},
          .position = ui::FormPosition::OwnerCenter},
         owner);
  Steps.Create(*this, kPagesBounds);
  CreatePages();

  // The buttons are placed from right to left, with `right` as the edge still free. Cancel starts
  // at 472 - 75 = 397, Next at 385 - 75 = 310 and Back at 304 - 75 = 229.
  int right = kClientWidth - 8;
  btnCancel.Create(*this, {right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight},
                   L"Отмена");
  // Cancelling does not roll the model back, because edits have already been written to it. The
  // caller has to look at the modal result before using the contents.
  btnCancel.SetModalResult(ui::kModalCancel);
  right -= kButtonWidth + 12;
  btnNext.Create(*this, {right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight},
                 kNextCaption);
  btnNext.onClick = [this] { btnNextClick(); };
  right -= kButtonWidth + 6;
  btnBack.Create(*this, {right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight},
                 L"< Назад");
  btnBack.onClick = [this] { btnBackClick(); };
  SetDefaultButton(&btnNext);
  SetCancelButton(&btnCancel);

  // Needs the fields_ table that CreatePages has filled. ShowStep follows because it sets the
  // state of btnBack and the caption of btnNext, which must exist by then.
  LoadControls();
  ShowStep();
}

void TForm4::Heading(ui::Panel& page, ui::Label& label, const wchar_t* text) {
  label.Create(page, {kLeft, kHeadingTop, page.ClientWidth() - 2 * kLeft, 16}, text);
  label.SetFontStyle(true);
}

void TForm4::Note(ui::Panel& page, ui::Label& label, int y, const wchar_t* text) {
  // Under its check box, in line with the box's caption.
  label.Create(page, {kLeft + 18, y, page.ClientWidth() - 2 * kLeft - 18, 14}, text);
  // The system colour is read once, here; a later change of the Windows colours does not reach the
  // label.
  label.SetColor(GetSysColor(COLOR_GRAYTEXT));
}

void TForm4::SealedNote(ui::Panel& page, ui::Label& label, const ui::Edit& field) {
  // Nothing stands right of the short password fields and of the row below them: the note takes
  // that column, level with the field.
  constexpr int kNoteHeight = 4 * 13;  // four lines of the form's font
  const ui::Rect at = field.Bounds();
  const int left = at.x + at.width + 2 * kSmallGap;
  label.Create(page, {left, at.y, page.ClientWidth() - kLeft - left, kNoteHeight},
               kSealedPasswordNote);
  label.SetVisible(false);
}

void TForm4::ShowSealedNotes() {
  Label37.SetVisible(model_.Controls().Edit2Sealed);
  Label38.SetVisible(model_.Controls().Edit5Sealed);
}

// clang-format off
std::span<const TForm4::FieldRow> TForm4::FieldRows() {
  using W = WizardControls;
  using T = TForm4;
  constexpr ui::EditKind kPlain = ui::EditKind::Plain;
  constexpr ui::EditKind kPassword = ui::EditKind::Password;
  constexpr BrowseKind kFolder = BrowseKind::Folder;
  constexpr BrowseKind kNone = BrowseKind::None;
  static const FieldRow rows[] = {
      // page               top            label        caption              edit             field            kind       width        "..."              opens                      "%"
      {page::kStart1C,      RowTop(1),     &T::Label5,  L"Путь до 1С:",      &T::Edit10,      &W::Edit10,      kPlain,    0,           &T::SpeedButton8,  BrowseKind::Program1C,     &T::SpeedButton9},
      {page::kStart1C,      RowTop(2),     &T::Label6,  L"Путь до базы:",    &T::RunFileName, &W::RunFileName, kPlain,    0,           &T::btnDirSelect,  kFolder,                   &T::btnWizard},
      {page::kStart1C,      RowTop(3),     &T::Label7,  L"Пользователь:",    &T::Edit1,       &W::Edit1,       kPlain,    kShortWidth, nullptr,           kNone,                     nullptr},
      {page::kStart1C,      RowTop(4),     &T::Label8,  L"Пароль:",          &T::Edit2,       &W::Edit2,       kPassword, kShortWidth, nullptr,           kNone,                     nullptr},
      {page::kSaveData,     kSaveFieldTop, &T::Label14, L"Сохранить в:",     &T::Edit3,       &W::Edit3,       kPlain,    0,           &T::btnFile,       BrowseKind::Archive,       &T::SpeedButton2},
      {page::kUnloadData,   RowTop(0),     &T::Label16, L"Выгрузить в:",     &T::Edit4,       &W::Edit4,       kPlain,    0,           &T::SpeedButton1,  BrowseKind::Archive,       &T::SpeedButton3},
      {page::kUnloadData,   RowTop(2),     &T::Label17, L"Пароль ZIP:",      &T::Edit5,       &W::Edit5,       kPassword, kShortWidth, nullptr,           kNone,                     nullptr},
      {page::kUnloadData,   RowTop(3),     &T::Label18, L"Повтор пароля:",   &T::Edit6,       &W::Edit6,       kPassword, kShortWidth, nullptr,           kNone,                     nullptr},
      {page::kLoadConfig,   RowTop(0),     &T::Label24, L"Конфигурация:",    &T::Edit7,       &W::Edit7,       kPlain,    0,           &T::SpeedButton4,  BrowseKind::Configuration, &T::SpeedButton5},
      {page::kMergeConfig,  RowTop(0),     &T::Label26, L"Конфигурация:",    &T::Edit8,       &W::Edit8,       kPlain,    0,           &T::SpeedButton6,  BrowseKind::Configuration, &T::SpeedButton7},
      {page::kCopyFiles,    RowTop(0),     &T::Label28, L"Откуда:",          &T::Edit11,      &W::Edit11,      kPlain,    0,           &T::SpeedButton10, kFolder,                   &T::SpeedButton11},
      {page::kCopyFiles,    RowTop(1),     &T::Label29, L"Куда:",            &T::Edit12,      &W::Edit12,      kPlain,    0,           &T::SpeedButton12, kFolder,                   &T::SpeedButton13},
      {page::kRunProgram,   RowTop(0),     &T::Label32, L"Путь:",            &T::Edit13,      &W::Edit13,      kPlain,    0,           &T::SpeedButton14, BrowseKind::Program,       &T::SpeedButton15},
      {page::kRunProgram,   RowTop(1),     &T::Label33, L"Параметры:",       &T::Edit15,      &W::Edit15,      kPlain,    0,           nullptr,           kNone,                     &T::SpeedButton18},
      {page::kReports,      RowTop(0),     &T::Label35, L"Путь до отчетов:", &T::Edit14,      &W::Edit14,      kPlain,    0,           &T::SpeedButton16, kFolder,                   &T::SpeedButton17},
      {page::kReports,      RowTop(1),     &T::Label36, L"Путь до базы:",    &T::Edit16,      &W::Edit16,      kPlain,    0,           &T::SpeedButton19, kFolder,                   &T::SpeedButton20},
  };
  return rows;
}
// clang-format on

void TForm4::CreateFieldRows(ui::Panel& page, int pageIndex, TextField last) {
  const std::span<const FieldRow> rows = FieldRows();
  while (nextRow_ < rows.size() && rows[nextRow_].page == pageIndex) {
    const FieldRow& row = rows[nextRow_++];
    CreateFieldRow(page, row);
    if (row.field == last) break;
  }
}

void TForm4::CreateFieldRow(ui::Panel& page, const FieldRow& row) {
  (this->*row.label).Create(page, {kLeft, row.top + 4, kLabelWidth, 14}, row.caption);
  // The label sits on the row's first line of text; the buttons are flush right, the template
  // button last, so every column lines up from page to page.
  int right = page.ClientWidth() - kLeft;
  if (row.templateButton) {
    ui::SpeedButton& wizard = this->*row.templateButton;
    wizard.Create(page, {right - kSmallButton, row.top, kSmallButton, kFieldHeight}, {}, false);
    wizard.SetImage(&templateImages_, 0);
    wizard.onClick = [this, field = row.field] { btnWizardClick(field); };
    right -= kSmallButton + kSmallGap;
  } else if (row.browse) {
    right -= kSmallButton + kSmallGap;  // keeps the "..." column where the other rows have it
  }
  if (row.browse) {
    ui::SpeedButton& browse = this->*row.browse;
    browse.Create(page, {right - kSmallButton, row.top, kSmallButton, kFieldHeight}, L"...", false);
    browse.onClick = [this, kind = row.browseKind, field = row.field] { BrowseClick(kind, field); };
    right -= kSmallButton + kSmallGap;
  }
  ui::Edit& edit = this->*row.edit;
  const int width = row.width > 0 ? row.width : right - kFieldLeft;
  edit.Create(page, {kFieldLeft, row.top, width, kFieldHeight}, {}, row.kind);
  fields_.push_back({&edit, row.field});
  edit.onChange = [this, &edit, field = row.field] { model_.Controls().*field = edit.Text(); };
}

void TForm4::CreateKeptArchivesRow(ui::Panel& page, int y, ui::Label& label, ui::Edit& edit,
                                   TextField field) {
  // The label is longer than the label column: it runs on to a short number field after it.
  constexpr int kLabelRun = 160;
  constexpr int kNumberWidth = 50;
  label.Create(page, {kLeft, y + 4, kLabelRun, 14}, L"Хранить последних архивов:");
  edit.Create(page, {kLeft + kLabelRun + kSmallGap, y, kNumberWidth, kFieldHeight}, {},
              ui::EditKind::Number);
  edit.SetMaxLength(4);
  fields_.push_back({&edit, field});
  edit.onChange = [this, &edit, field] { model_.Controls().*field = edit.Text(); };
}

void TForm4::CreateMaskButtons(ui::Panel& page, int y, ui::ListBox& list, MaskListField field,
                               ui::Button& add, ui::Button& remove, ui::Button& change) {
  int x = kLeft + kListWidth + 8;
  add.Create(page, {x, y, kListButtonWidth, kButtonHeight}, L"Добавить");
  remove.Create(page, {x, y + kButtonHeight + 6, kListButtonWidth, kButtonHeight}, L"Удалить");
  change.Create(page, {x, y + 2 * (kButtonHeight + 6), kListButtonWidth, kButtonHeight},
                L"Изменить");
  add.onClick = [this, &list, field] { Button1Click(list, field); };
  remove.onClick = [this, &list, field] { Button2Click(list, field); };
  change.onClick = [this, &list, field] { Button3Click(list, field); };
}

void TForm4::CreatePages() {
  static constexpr const wchar_t* kTabs[page::kCount] = {
      L"Тип действия",       L"Запуск 1С",         L"Резервирование",    L"Сохранение",
      L"Выгрузка",           L"Конфигурация",      L"Загрузка",          L"Объединение",
      L"Копирование файлов", L"Запуск приложения", L"Обновление отчетов"};
  for (const wchar_t* tab : kTabs) Steps.AddPage(tab);
  auto label = [](ui::Panel& p, ui::Label& l, int y, const wchar_t* text) {
    l.Create(p, {kLeft, y + 4, kLabelWidth, 14}, text);
  };
  int checkWidth = 0;

  // Page 0: the action's name and type.
  {
    ui::Panel& p = Steps.Page(page::kActionType);
    checkWidth = p.ClientWidth() - 2 * kLeft;
    Heading(p, Label1, L"Выберите тип действия");
    // The name is the longest label of all: it stands above its field.
    Label2.Create(p, {kLeft, kFirstRow - 4, checkWidth, 14}, L"Наименование действия:");
    Edit9.Create(p, {kLeft, kFirstRow + 12, checkWidth, kFieldHeight});
    fields_.push_back({&Edit9, &WizardControls::Edit9});
    Edit9.onChange = [this] { model_.Controls().Edit9 = Edit9.Text(); };
    ActionList.Create(p, {kLeft, kFirstRow + 46, checkWidth, 4 * 20 + 22}, {}, kActionTypeItems);
    ActionList.onClick = [this] { model_.Controls().ActionList = ActionList.ItemIndex(); };
  }
  // Page 1: starting 1C:Enterprise.
  {
    ui::Panel& p = Steps.Page(page::kStart1C);
    Heading(p, Label3, L"Запустить 1С:Предприятие");
    label(p, Label4, RowTop(0), L"Режим запуска:");
    ComboBox3.Create(p, {kFieldLeft, RowTop(0), kShortWidth, kFieldHeight}, 3);
    ComboBox3.SetItems(kStartModeItems);
    ComboBox3.onChange = [this] { ComboBox3Change(); };
    CreateFieldRows(p, page::kStart1C);
    Edit2.onChange = [this] {
      model_.Edit2Change(Edit2.Text());
      ShowSealedNotes();
    };
    SealedNote(p, Label37, Edit2);
    // As wide as the password field: the column right of both is the password note's.
    CheckBox3.Create(p, {kFieldLeft, RowTop(5) + 2, kShortWidth, kCheckHeight}, L"Монопольно");
    CheckBox3.onClick = [this] { model_.Controls().CheckBox3 = CheckBox3.Checked(); };
  }
  // Page 2: the backup choice.
  {
    ui::Panel& p = Steps.Page(page::kBackup);
    Heading(p, Label9, L"Резервное копирование базы данных");
    CheckBox1.Create(p, {kLeft, RowTop(0), checkWidth, kCheckHeight}, L"Сохранить данные");
    CheckBox1.onClick = [this] { CheckBox1Click(); };
    Note(p, Label10, RowTop(0) + 19, L"Сохранение в архиве файлов базы данных по маске");
    CheckBox2.Create(p, {kLeft, RowTop(2), checkWidth, kCheckHeight}, L"Выгрузить данные");
    CheckBox2.onClick = [this] { CheckBox2Click(); };
    Note(p, Label11, RowTop(2) + 19, L"Полная выгрузка базы данных");
  }
  // Page 3: saving the data files.
  {
    ui::Panel& p = Steps.Page(page::kSaveData);
    Heading(p, Label12, L"Сохранение данных");
    Label13.Create(p, {kLeft, kFirstRow - 6, kListWidth, 14}, L"Сохраняемые данные:");
    ListBox1.Create(p, {kLeft, kMaskListTop, kListWidth, kDataListHeight});
    CreateMaskButtons(p, kMaskListTop, ListBox1, &WizardControls::ListBox1, Button1, Button2,
                      Button3);
    CreateFieldRows(p, page::kSaveData);
    CreateKeptArchivesRow(p, kSaveFieldTop + kRowStep, Label39, Edit17, &WizardControls::Edit17);
  }
  // Page 4: unloading the data.
  {
    ui::Panel& p = Steps.Page(page::kUnloadData);
    Heading(p, Label15, L"Выгрузка данных");
    CreateFieldRows(p, page::kUnloadData, &WizardControls::Edit4);
    CheckBox5.Create(p, {kFieldLeft, RowTop(1) + 2, checkWidth - kFieldLeft, kCheckHeight},
                     L"Выгружать сведения о пользователях");
    CheckBox5.onClick = [this] { model_.Controls().CheckBox5 = CheckBox5.Checked(); };
    CreateFieldRows(p, page::kUnloadData);
    Edit5.onChange = [this] {
      model_.Edit5Change(Edit5.Text());
      ShowSealedNotes();
    };
    Edit6.onChange = [this] {
      model_.Edit6Change(Edit6.Text());
      ShowSealedNotes();
    };
    SealedNote(p, Label38, Edit5);
    Label19.Create(p, {kFieldLeft, RowTop(4), checkWidth - kFieldLeft, 14},
                   L"Пароль указывать не обязательно");
    Label19.SetColor(GetSysColor(COLOR_GRAYTEXT));
    CreateKeptArchivesRow(p, RowTop(5), Label40, Edit18, &WizardControls::Edit18);
  }
  // Page 5: the configuration update choice.
  {
    ui::Panel& p = Steps.Page(page::kConfiguration);
    Heading(p, Label20, L"Обновление конфигурации");
    CheckBox6.Create(p, {kLeft, RowTop(0), checkWidth, kCheckHeight},
                     L"Загрузить измененную конфигурацию");
    CheckBox6.onClick = [this] { CheckBox6Click(); };
    Note(p, Label21, RowTop(0) + 19, L"Загрузка изменений из аналогичной конфигурации");
    CheckBox7.Create(p, {kLeft, RowTop(2), checkWidth, kCheckHeight}, L"Объединение конфигураций");
    CheckBox7.onClick = [this] { CheckBox7Click(); };
    Note(p, Label22, RowTop(2) + 19, L"Детальное сравнение конфигураций и объединение");
  }
  // Page 6: loading a changed configuration.
  {
    ui::Panel& p = Steps.Page(page::kLoadConfig);
    Heading(p, Label23, L"Загрузка измененной конфигурации");
    CreateFieldRows(p, page::kLoadConfig);
  }
  // Page 7: merging configurations.
  {
    ui::Panel& p = Steps.Page(page::kMergeConfig);
    Heading(p, Label25, L"Объединение конфигураций");
    CreateFieldRows(p, page::kMergeConfig);
    int half = (checkWidth - 8) / 2;
    RadioGroup1.Create(p, {kLeft, RowTop(1) + 6, half, 66}, L"Приоритет конфигурации",
                       kPriorityItems);
    RadioGroup1.onClick = [this] { model_.Controls().RadioGroup1 = RadioGroup1.ItemIndex(); };
    RadioGroup2.Create(p, {kLeft + half + 8, RowTop(1) + 6, half, 66}, L"Метод объединения",
                       kMergeMethodItems);
    RadioGroup2.onClick = [this] { model_.Controls().RadioGroup2 = RadioGroup2.ItemIndex(); };
  }
  // Page 8: copying files.
  {
    ui::Panel& p = Steps.Page(page::kCopyFiles);
    Heading(p, Label27, L"Копирование файлов");
    CreateFieldRows(p, page::kCopyFiles);
    int y = RowTop(2) + 6;
    Label30.Create(p, {kLeft, y, kListWidth, 14}, L"Список файлов для копирования:");
    int listHeight = p.ClientHeight() - (y + 16) - 10;
    ListBox2.Create(p, {kLeft, y + 16, kListWidth, listHeight});
    CreateMaskButtons(p, y + 16, ListBox2, &WizardControls::ListBox2, Button4, Button5, Button6);
  }
  // Page 9: starting a program.
  {
    ui::Panel& p = Steps.Page(page::kRunProgram);
    Heading(p, Label31, L"Запуск внешнего приложения");
    CreateFieldRows(p, page::kRunProgram);
    CheckBox4.Create(p, {kFieldLeft, RowTop(2) + 2, checkWidth - kFieldLeft, kCheckHeight},
                     L"Дождаться окончания выполнения приложения");
    CheckBox4.onClick = [this] { model_.Controls().CheckBox4 = CheckBox4.Checked(); };
  }
  // Page 10: report updates.
  {
    ui::Panel& p = Steps.Page(page::kReports);
    Heading(p, Label34, L"Обновление отчетов");
    CreateFieldRows(p, page::kReports);
  }
}

void TForm4::LoadControls() {
  const WizardControls& c = model_.Controls();
  SetCaption(c.Caption);
  for (const BoundField& f : fields_) f.edit->SetText(c.*(f.field));
  ActionList.SetItemIndex(c.ActionList);
  ComboBox3.SetItemIndex(c.ComboBox3);
  CheckBox3.SetChecked(c.CheckBox3);
  CheckBox3.SetEnabled(c.CheckBox3Enabled);
  CheckBox1.SetChecked(c.CheckBox1);
  CheckBox2.SetChecked(c.CheckBox2);
  ListBox1.SetItems(c.ListBox1);
  CheckBox5.SetChecked(c.CheckBox5);
  CheckBox6.SetChecked(c.CheckBox6);
  CheckBox7.SetChecked(c.CheckBox7);
  RadioGroup1.SetItemIndex(c.RadioGroup1);
  RadioGroup2.SetItemIndex(c.RadioGroup2);
  ListBox2.SetItems(c.ListBox2);
  CheckBox4.SetChecked(c.CheckBox4);
  ShowSealedNotes();
}

ui::Edit* TForm4::EditOf(TextField field) {
  for (const BoundField& f : fields_)
    if (f.field == field) return f.edit;
  return nullptr;
}

void TForm4::LoadField(TextField field) {
  if (ui::Edit* edit = EditOf(field)) edit->SetText(model_.Controls().*field);
}

// Takes the page from the model and never decides it here, so it has to run after each call that
// may have moved the model to another step.
void TForm4::ShowStep() {
  int step = model_.CurrentStep();
  // Only the current page keeps its tab, so the user cannot jump past the model by clicking
  // another one.
  for (int i = 0; i < Steps.PageCount(); ++i) Steps.SetTabVisible(i, i == step);
  Steps.SetActivePage(step);
  btnBack.SetEnabled(model_.BackEnabled());
  UpdateNextCaption();
  // Enter in a field of the page just left keeps the focus there, on a hidden control: move it
  // to the first control of the page on show.
  HWND focus = GetFocus();
  // Acts only when the focus is inside this window and its control is no longer visible.
  // IsWindowVisible is also false when a parent is hidden, which is the case for controls on the
  // page just left.
  if (focus && IsChild(Handle(), focus) && !IsWindowVisible(focus)) {
    HWND page = Steps.Page(step).Handle();
    // With no starting control and FALSE for the direction, this asks for the page's first tab
    // stop.
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    // The result is checked against the page because the search may find nothing usable there;
    // Next then takes the focus, so the keyboard keeps working.
    if (first && IsChild(page, first)) {
      ::SetFocus(first);
    } else {
      btnNext.SetFocus();
    }
  }
}

// Called on its own by the handlers of ComboBox3, CheckBox6 and CheckBox7, whose choices can
// change the caption while the page stays the same.
void TForm4::UpdateNextCaption() {
  btnNext.SetText(model_.NextCaption());
}

void TForm4::btnNextClick() {
  // The model checks the page and moves on by itself; the result only tells the window what to
  // show.
  NextResult result = model_.btnNextClick();
  if (result.outcome == NextOutcome::CheckFailed)
    ShowInformation(result.message.text, result.message.caption);
  // Runs whatever the outcome and after the message, so the message appears over the page the user
  // was working on.
  ShowStep();
  // Set only when the model reports the end; this is the one place that gives kModalOk.
  if (result.outcome == NextOutcome::Finished) SetModalResult(ui::kModalOk);
}

void TForm4::btnBackClick() {
  model_.btnBackClick();
  ShowStep();
}

// The model may change both the check mark and the enabled state of CheckBox3, so both are read
// back after the call.
void TForm4::ComboBox3Change() {
  model_.ComboBox3Change(ComboBox3.ItemIndex());
  CheckBox3.SetChecked(model_.Controls().CheckBox3);
  CheckBox3.SetEnabled(model_.Controls().CheckBox3Enabled);
  UpdateNextCaption();
}

void TForm4::CheckBox1Click() {
  model_.CheckBox1Click(CheckBox1.Checked());
  // Only the other box needs refreshing; the clicked one already shows its new state.
  // CheckBox2Click does the same in the opposite direction.
  CheckBox2.SetChecked(model_.Controls().CheckBox2);
}

void TForm4::CheckBox2Click() {
  model_.CheckBox2Click(CheckBox2.Checked());
  CheckBox1.SetChecked(model_.Controls().CheckBox1);
}

// Works as a pair with CheckBox7Click: each passes its own state to the model and reads back the
// other box. Unlike the boxes of the backup page, these also refresh the caption of Next.
void TForm4::CheckBox6Click() {
  model_.CheckBox6Click(CheckBox6.Checked());
  CheckBox7.SetChecked(model_.Controls().CheckBox7);
  UpdateNextCaption();
}

void TForm4::CheckBox7Click() {
  model_.CheckBox7Click(CheckBox7.Checked());
  CheckBox6.SetChecked(model_.Controls().CheckBox6);
  UpdateNextCaption();
}

void TForm4::Button1Click(ui::ListBox& list, MaskListField field) {
  std::wstring answer =
      ui::InputBox(this, kMaskPromptCaption, kMaskPromptLabel, kMaskPromptDefault);
  int selected = list.Selected();
  if (model_.Button1Click(field, answer)) {
    list.SetItems(model_.MaskList(field));
    list.SetSelected(selected);
  }
}

void TForm4::Button2Click(ui::ListBox& list, MaskListField field) {
  if (model_.Button2Click(field, list.Selected())) list.SetItems(model_.MaskList(field));
}

void TForm4::Button3Click(ui::ListBox& list, MaskListField field) {
  int selected = list.Selected();
  if (selected < 0) return;
  std::wstring answer = ui::InputBox(this, kMaskPromptCaption, kMaskPromptLabel,
                                     model_.ChangePrompt(field, selected));
  if (model_.Button3Click(field, selected, answer))
    list.SetItemText(selected, model_.MaskList(field)[static_cast<std::size_t>(selected)]);
}

void TForm4::BrowseClick(BrowseKind kind, TextField field) {
  if (kind == BrowseKind::Folder)
    btnDirSelectClick(field);
  else if (kind != BrowseKind::None)
    ChooseFile(kind, field);
}

void TForm4::btnDirSelectClick(TextField field) {
  std::wstring& text = model_.Controls().*field;
  ui::FolderDialog dialog;
  dialog.title = kFolderDialogTitle;
  dialog.folder = FolderDialogStart(text);
  if (!dialog.Execute(this)) return;
  text = FolderChoiceText(dialog.folder);
  LoadField(field);
}

void TForm4::ChooseFile(BrowseKind kind, TextField field) {
  FileDialogSettings settings = FileDialogFor(kind);
  // The dialog keeps its last file name for the next button; the filter index belongs to the
  // filter list it was chosen in.
  if (lastFilter_ != settings.filter) OpenDialog1.filterIndex = 1;
  lastFilter_ = settings.filter;
  OpenDialog1.filter = settings.filter;
  OpenDialog1.title = settings.title;
  if (!OpenDialog1.Execute(this)) return;
  model_.Controls().*field = OpenDialog1.fileName;
  LoadField(field);
}

void TForm4::btnWizardClick(TextField field) {
  ui::Edit* edit = EditOf(field);
  if (!edit) return;
  std::wstring& text = model_.Controls().*field;
  // The selection survives the picker: the template buttons never take the focus.
  int start = edit->SelStart();
  int length = edit->SelLength();
  std::optional<std::wstring> picked = PickTemplate(this);
  if (!picked) return;
  std::size_t caret = InsertAtCaret(text, static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(length), *picked);
  edit->SetText(text);
  edit->SetFocus();
  edit->SetSelection(static_cast<int>(caret));
}

}  // namespace vedaris
