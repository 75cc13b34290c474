#include "bases/win/TForm7.h"

#include <windows.h>

#include "bases/Registration.h"
#include "platform/win/Files.h"
#include "ui/Application.h"
#include "ui/FolderDialog.h"

namespace vedaris {

// +---------------------------------------------------------------+  client 379 x 66,
// | Название: [Edit1                                  ] [   OK   ] |  Tahoma 8 pt,
// | Путь:     [Edit2                             ][...] [ Отмена ] |  dialog border
// +---------------------------------------------------------------+
TForm7::TForm7(ui::Form* owner) {
  Create(ui::FormSpec()
             .Caption(L"Регистрация информационной базы")
             .ClientSize(379, 66)
             .Border(ui::BorderStyle::Dialog)
             .Font(L"Tahoma", ui::PointsToPixels(8))
             .Position(ui::FormPosition::OwnerCenter),
         owner);
  Label1.Create(*this, {8, 8, 56, 13}, L"Название:");
  Edit1.Create(*this, {66, 5, 223, 21});
  Label2.Create(*this, {8, 35, 56, 13}, L"Путь:");
  Edit2.Create(*this, {66, 32, 196, 21});
  Button1.Create(*this, {264, 32, 25, 21}, L"...");
  Button1.onClick = [this] { Button1Click(); };
  Button2.Create(*this, {300, 5, 75, 21}, L"OK");
  Button2.SetModalResult(ui::kModalOk);
  Button3.Create(*this, {300, 32, 75, 21}, L"Отмена");
  Button3.SetModalResult(ui::kModalCancel);
  SetDefaultButton(&Button2);
  SetCancelButton(&Button3);
  onShow = [this] { FormShow(); };
}

void TForm7::FormShow() {
  // Every showing starts in the title; a reopening after a rejected entry goes to its field.
  ui::Edit& field = focusOnShow_ == RegistrationField::Path ? Edit2 : Edit1;
  field.SetFocus();
  field.SelectAll();
  focusOnShow_ = RegistrationField::None;
}

void TForm7::Button1Click() {
  ui::FolderDialog dialog;
  dialog.title = L"Укажите путь до базы";
  dialog.folder = Edit2.Text();
  for (;;) {
    if (!dialog.Execute(this)) return;
    if (SystemFiles().FolderExists(dialog.folder)) break;
  }
  Edit2.SetText(FolderWithBackslash(dialog.folder));
}

}  // namespace vedaris
