#pragma once

#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"

namespace vedaris {

class Expander;

// The template picker: the fifteen templates with a description of the selected one and, for
// the value templates, what it gives on this machine now.
class TForm5 : public ui::Form {
 public:
  // `expander` computes the live examples (not owned).
  TForm5(ui::Form* owner, Expander& expander);

  int SelectedItem() const { return ListBox1.Selected(); }
  // The template text of an item; the file item opens the filter editor over `Owner()`.
  std::wstring TemplateForItem(int item);

 private:
  void FormCreate();
  void ListBox1Click();
  void ListBox1DblClick();

  Expander& expander_;
  ui::ListBox ListBox1;
  ui::GroupBox GroupBox1;
  ui::Label Label1;
  ui::Button Button1;
  ui::Button Button2;
};

// What the wizard's template buttons do: opens a new picker over `owner` and gives the template
// text of the chosen item, or nullopt when the user cancelled. Uses the process-wide expander.
std::optional<std::wstring> PickTemplate(ui::Form* owner);

}  // namespace vedaris
