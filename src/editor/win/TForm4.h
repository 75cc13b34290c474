#pragma once

// The new-action wizard's window. It shows the pages of a WizardModel and hands every user action
// to it; the model holds the contents of the controls, the page flow and the checks.
//
//   WizardModel wizard;                       // filled by ParamsToWizard when changing an action
//   TForm4 form(&mainForm, wizard);
//   if (form.ShowModal() == ui::kModalOk) WizardToParams(wizard.Controls(), params);

#include <span>
#include <string>
#include <vector>

#include "editor/WizardModel.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/FileDialog.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/SpeedButton.h"

namespace vedaris {

class TForm4 : public ui::Form {
 public:
  // The window over `owner`, showing `model` (not owned; it outlives the window) on its page.
  TForm4(ui::Form* owner, WizardModel& model);

 private:
  // One row "label: [field] [...] [%]" of a page, in the table the pages are built from. The
  // row's buttons act on its own field: "..." opens the dialog of `browseKind`, "%" inserts a
  // picked template at the field's caret.
  struct FieldRow {
    int page;
    int top;
    ui::Label TForm4::*label;
    const wchar_t* caption;
    ui::Edit TForm4::*edit;
    TextField field;
    ui::EditKind kind;
    int width;                        // 0: up to the buttons' column
    ui::SpeedButton TForm4::*browse;  // null: no "..."
    BrowseKind browseKind;
    ui::SpeedButton TForm4::*templateButton;  // null: no "%"
  };
  static std::span<const FieldRow> FieldRows();

  // A text field bound to the model's field of the same name.
  struct BoundField {
    ui::Edit* edit;
    TextField field;
  };

  void CreatePages();
  // The rows of `page` in the table not made yet, up to and including the row of `last` when it
  // is given.
  void CreateFieldRows(ui::Panel& page, int pageIndex, TextField last = nullptr);
  void CreateFieldRow(ui::Panel& page, const FieldRow& row);
  void CreateMaskButtons(ui::Panel& page, int y, ui::ListBox& list, MaskListField field,
                         ui::Button& add, ui::Button& remove, ui::Button& change);
  // The row "Хранить последних архивов: [nnnn]" of the save and unload pages.
  void CreateKeptArchivesRow(ui::Panel& page, int y, ui::Label& label, ui::Edit& edit,
                             TextField field);
  void Heading(ui::Panel& page, ui::Label& label, const wchar_t* text);
  void Note(ui::Panel& page, ui::Label& label, int y, const wchar_t* text);
  // The note right of a password field that shows while the stored password does not open here.
  void SealedNote(ui::Panel& page, ui::Label& label, const ui::Edit& field);
  void ShowSealedNotes();

  // Shows the model's contents in the controls.
  void LoadControls();
  void LoadField(TextField field);
  ui::Edit* EditOf(TextField field);

  void ShowStep();
  void UpdateNextCaption();

  void btnNextClick();
  void btnBackClick();
  void ComboBox3Change();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void Button1Click(ui::ListBox& list, MaskListField field);
  void Button2Click(ui::ListBox& list, MaskListField field);
  void Button3Click(ui::ListBox& list, MaskListField field);
  void BrowseClick(BrowseKind kind, TextField field);
  void btnDirSelectClick(TextField field);
  void ChooseFile(BrowseKind kind, TextField field);
  void btnWizardClick(TextField field);

  WizardModel& model_;
  std::vector<BoundField> fields_;
  std::size_t nextRow_ = 0;  // the first row of FieldRows() not made yet
  ui::ImageList templateImages_;
  ui::FileDialog OpenDialog1;
  std::wstring lastFilter_;

  ui::PageControl Steps;

  // Page 0 "Тип действия".
  ui::Label Label1, Label2;
  ui::Edit Edit9;
  ui::RadioGroup ActionList;
  // Page 1 "Запуск 1С".
  ui::Label Label3, Label4, Label5, Label6, Label7, Label8;
  ui::ComboBox ComboBox3;
  ui::Edit Edit10, RunFileName, Edit1, Edit2;
  ui::SpeedButton SpeedButton8, SpeedButton9, btnDirSelect, btnWizard;
  ui::CheckBox CheckBox3;
  ui::Label Label37;  // the stored password does not open here
  // Page 2 "Резервирование".
  ui::Label Label9, Label10, Label11;
  ui::CheckBox CheckBox1, CheckBox2;
  // Page 3 "Сохранение".
  ui::Label Label12, Label13, Label14;
  ui::ListBox ListBox1;
  ui::Button Button1, Button2, Button3;
  ui::Edit Edit3;
  ui::SpeedButton btnFile, SpeedButton2;
  ui::Label Label39;
  ui::Edit Edit17;  // how many archives to keep
  // Page 4 "Выгрузка".
  ui::Label Label15, Label16, Label17, Label18, Label19;
  ui::Edit Edit4, Edit5, Edit6;
  ui::SpeedButton SpeedButton1, SpeedButton3;
  ui::CheckBox CheckBox5;
  ui::Label Label38;  // the stored archive password does not open here
  ui::Label Label40;
  ui::Edit Edit18;  // how many archives to keep
  // Page 5 "Конфигурация".
  ui::Label Label20, Label21, Label22;
  ui::CheckBox CheckBox6, CheckBox7;
  // Page 6 "Загрузка".
  ui::Label Label23, Label24;
  ui::Edit Edit7;
  ui::SpeedButton SpeedButton4, SpeedButton5;
  // Page 7 "Объединение".
  ui::Label Label25, Label26;
  ui::Edit Edit8;
  ui::SpeedButton SpeedButton6, SpeedButton7;
  ui::RadioGroup RadioGroup1, RadioGroup2;
  // Page 8 "Копирование файлов".
  ui::Label Label27, Label28, Label29, Label30;
  ui::Edit Edit11, Edit12;
  ui::SpeedButton SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton13;
  ui::ListBox ListBox2;
  ui::Button Button4, Button5, Button6;
  // Page 9 "Запуск приложения".
  ui::Label Label31, Label32, Label33;
  ui::Edit Edit13, Edit15;
  ui::SpeedButton SpeedButton14, SpeedButton15, SpeedButton18;
  ui::CheckBox CheckBox4;
  // Page 10 "Обновление отчетов".
  ui::Label Label34, Label35, Label36;
  ui::Edit Edit14, Edit16;
  ui::SpeedButton SpeedButton16, SpeedButton17, SpeedButton19, SpeedButton20;

  ui::Button btnBack, btnNext, btnCancel;
};

}  // namespace vedaris
