#pragma once

#include <string>

#include "bases/Registration.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace vedaris {

// The registration dialog: the title and the directory of an information base. Created for one
// use by the selection window (ToolButton9Click) and destroyed after it.
class TForm7 : public ui::Form {
 public:
  explicit TForm7(ui::Form* owner);

  // The field that gets the focus at the next showing, the one at fault; every other showing
  // starts in the title.
  void FocusOnShow(RegistrationField field) { focusOnShow_ = field; }

  ui::Edit Edit1;  // the title
  ui::Edit Edit2;  // the base's directory

 private:
  void FormShow();
  void Button1Click();

  ui::Label Label1;
  ui::Label Label2;
  ui::Button Button1;
  ui::Button Button2;
  ui::Button Button3;
  RegistrationField focusOnShow_ = RegistrationField::None;
};

}  // namespace vedaris
