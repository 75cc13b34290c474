#pragma once

#include <string>

#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace vedaris {

// The registration dialog: the title and the directory of an information base. Created for one
// use by the selection window (ToolButton9Click) and destroyed after it. Its Tag names the field
// that gets the focus when it is shown: 1 the title, 2 the path (then Tag goes back to 0).
class TForm7 : public ui::Form {
 public:
  explicit TForm7(ui::Form* owner);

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
};

}  // namespace vedaris
